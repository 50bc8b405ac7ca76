#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Startup/RuntimeInitializeTestSupport.h"

namespace
{
// Each test registers its own records and watches only their trace.
class RuntimeInitializeTable : public RuntimeInitializeRecordsTest
{
protected:
    void TearDown() override
    {
        RuntimeInitializeRecordsTest::TearDown();
        s_Trace.clear();
    }

    static void Init(void* name) { s_Trace.push_back(std::string("init ") + static_cast<const char*>(name)); }
    static void Clean(void* name) { s_Trace.push_back(std::string("clean ") + static_cast<const char*>(name)); }

    static std::vector<std::string> s_Trace;
};
std::vector<std::string> RuntimeInitializeTable::s_Trace;

TEST_F(RuntimeInitializeTable, InitialisesByAscendingOrderAndCleansUpInReverse)
{
    Add(&Init, &Clean, 1, "late");
    Add(&Init, &Clean, -1, "early");
    Add(&Init, &Clean, 0, "middle");
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"init early", "init middle", "init late"}));
    s_Trace.clear();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"clean late", "clean middle", "clean early"}));
}

TEST_F(RuntimeInitializeTable, NullInitialiseStillGetsItsCleanUp)
{
    Add(nullptr, &Clean, 0, "cleanup only");
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_TRUE(s_Trace.empty());
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"clean cleanup only"}));
}

TEST_F(RuntimeInitializeTable, InitialiseRunsOnceUntilCleanUpClearsTheFlag)
{
    Add(&Init, nullptr, 0, "a");
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"init a"}));
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"init a", "init a"}));
}

std::vector<uint64_t>* s_AddedDuringPass;
void InitThatRegistersAnother(void*)
{
    uint64_t handle = 0;
    RegisterRuntimeInitializeAndCleanup::Register(&handle, [](void*) { s_AddedDuringPass->push_back(1); }, nullptr,
                                                  -1000000, nullptr);
    s_AddedDuringPass->push_back(handle);
}

TEST_F(RuntimeInitializeTable, RecordAddedDuringThePassRunsInTheSamePass)
{
    std::vector<uint64_t> added;
    s_AddedDuringPass = &added;
    Add(&InitThatRegistersAnother, nullptr, 0, "registering");
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // The handle of the new record, then the new record's own run (appended at the end, so order is moot).
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1], 1u);
    m_Handles.push_back(added[0]);
}

TEST_F(RuntimeInitializeTable, UnregisterMovesTheLastRecordIntoThePlace)
{
    const int32_t base = RegisterRuntimeInitializeAndCleanup::GetRecordCount();
    const uint64_t first = Add(&Init, &Clean, 0, "1");
    const uint64_t second = Add(&Init, &Clean, 0, "2");
    const uint64_t third = Add(&Init, &Clean, 0, "3");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    RegisterRuntimeInitializeAndCleanup::Unregister(first);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordCount(), base + 2);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordHandle(base), third);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordHandle(base + 1), second);

    // Unknown handles change nothing; the two-halves form finds the same record.
    RegisterRuntimeInitializeAndCleanup::Unregister(0xFFFFFFFFFFFFull);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordCount(), base + 2);
    RegisterRuntimeInitializeAndCleanup::Unregister(static_cast<uint32_t>(second),
                                                    static_cast<uint32_t>(second >> 32));
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordCount(), base + 1);
}

TEST(RuntimeInitializeTableDeathTest, The2001stRegistrationEndsTheProcessWithStatus255)
{
    EXPECT_EXIT(
        {
            AddLogListener(&EchoLogToStandardError);
            for (int i = 0; i <= kMaxRuntimeInitializeAndCleanup; ++i)
                RegisterRuntimeInitializeAndCleanup::Register(nullptr, nullptr);
        },
        testing::ExitedWithCode(255),
        "RegisterRuntimeInitializeAndCleanup::Register has reached the limit 2000 MaxLimit 2000");
}
}
