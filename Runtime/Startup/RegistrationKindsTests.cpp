// Every registration kind in one start-up table: the order of both passes and what each kind creates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Allocator/FixedBlockPool.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/RuntimeInitializeTestSupport.h"
#include "Runtime/Startup/SharedFixedBlockPool.h"
#include "Runtime/Startup/StartupOrder.h"
#include "Runtime/Startup/StaticHolder.h"
#include "Runtime/Startup/ThreadSpecificValue.h"

namespace
{
std::vector<std::string> s_Trace;

struct Singleton
{
    Singleton() { ++s_Live; }
    ~Singleton() { --s_Live; }
    static int s_Live;
};
int Singleton::s_Live = 0;

constinit StaticHolder<Singleton> s_AtStart(kMemUtility, 16);
constinit StaticHolder<Singleton> s_OnFirstUse(kMemUtility, 16);
constinit SharedFixedBlockPool s_SharedPool = {};
int s_Marker = 0;
ThreadSpecificValue* s_Key = nullptr;

void Trace(void* name)
{
    s_Trace.push_back(static_cast<const char*>(name));
}

// The thread-specific keys must still hold their values then.
void ObserveKey(void*)
{
    s_Trace.push_back(s_Key->GetValue() == &s_Marker ? "key still set" : "key already reset");
}

class RegistrationKinds : public RuntimeInitializeRecordsTest
{
protected:
    void TearDown() override
    {
        RuntimeInitializeRecordsTest::TearDown();
        s_Trace.clear();
    }
};
} // namespace

TEST_F(RegistrationKinds, BothPassesFollowTheOrderClassesOfEveryKind)
{
    ThreadSpecificValue key;
    s_Key = &key;
    const int poolsBefore = GetRegisteredFixedBlockPoolCount();

    Add(&Trace, &Trace, kRuntimeOrderSharedPool, "order 1");
    Add(&Trace, &Trace, kRuntimeOrderDefault, "order 0");
    Add(&Trace, &Trace, kRuntimeOrderRegistry, "order -1");
    Add(&Trace, &Trace, kRuntimeOrderTransformDispatch, "order -2");
    // The lowest order below the keys' own: its cleanup runs last but one.
    Add(nullptr, &ObserveKey, kRuntimeOrderTransformDispatch - 1, nullptr);
    // Three units declare the same pool: one record.
    const int32_t recordsBefore = RegisterRuntimeInitializeAndCleanup::GetRecordCount();
    DeclareSharedFixedBlockPool(s_SharedPool, 20);
    DeclareSharedFixedBlockPool(s_SharedPool, 20);
    DeclareSharedFixedBlockPool(s_SharedPool, 20);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordCount(), recordsBefore + 1);
    TrackLastRecord();
    s_AtStart.RegisterWithRuntime(kRuntimeOrderDefault, true);
    TrackLastRecord();
    s_OnFirstUse.RegisterWithRuntime(kRuntimeOrderDefault, true);
    TrackLastRecord();

    // Used before start-up: created now, and the start-up pass does not create a second one.
    Singleton* early = &s_OnFirstUse.GetOrCreate();
    EXPECT_EQ(Singleton::s_Live, 1);

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"order -2", "order -1", "order 0", "order 1"}));
    EXPECT_EQ(s_OnFirstUse.Get(), early);
    ASSERT_NE(s_AtStart.Get(), nullptr);
    EXPECT_EQ(Singleton::s_Live, 2);
    ASSERT_NE(s_SharedPool.Get(), nullptr);
    EXPECT_EQ(s_SharedPool.Get()->GetBlockSize(), 20u);
    EXPECT_EQ(s_SharedPool.Get()->GetChunkSize(), 32768u);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), poolsBefore + 1);
    key.SetValue(&s_Marker);

    s_Trace.clear();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(s_Trace,
              (std::vector<std::string>{"order 1", "order 0", "order -1", "order -2", "key still set"}));
    EXPECT_EQ(s_SharedPool.Get(), nullptr);
    EXPECT_EQ(s_AtStart.Get(), nullptr);
    EXPECT_EQ(s_OnFirstUse.Get(), nullptr);
    EXPECT_EQ(Singleton::s_Live, 0);
    // The key was reset after everything else: this thread's value is gone.
    EXPECT_EQ(key.GetValue(), nullptr);

    // A second run creates everything again.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(s_SharedPool.Get(), nullptr);
    EXPECT_EQ(Singleton::s_Live, 2);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    s_Key = nullptr;
}

TEST_F(RegistrationKinds, AStaticObjectWithdrawsItsRecordWhenDestroyed)
{
    const int32_t before = RegisterRuntimeInitializeAndCleanup::GetRecordCount();
    {
        RegisterRuntimeInitializeAndCleanup registration(&Trace, nullptr, kRuntimeOrderDefault,
                                                         const_cast<char*>("scoped"));
        ThreadSpecificValue key;
        EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordCount(), before + 2);
        EXPECT_NE(registration.GetHandle(), key.GetRegistrationHandle());
    }
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetRecordCount(), before);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_TRUE(s_Trace.empty());
}
