#include "Runtime/Logging/ReportOnce.h"

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/CoreString.h"

#include <gtest/gtest.h>

namespace
{
class ReportOnceTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeReportedOnceMessages(); }
    void TearDown() override { CleanupReportedOnceMessages(); }
};

TEST_F(ReportOnceTest, KeysAreMessageModeAndObject)
{
    LogTestCapture capture;
    const struct
    {
        const char* message;
        int32_t mode;
        int32_t instanceID;
        bool reported;
    } calls[] = {
        {"careful", kLogModeWarning, 12, true},
        {"careful", kLogModeWarning, 12, false},
        {"careful", kLogModeWarning, 13, true},
        {"careful", kLogModeWarning | kLogModeError, 12, true},
        {"carefuL", kLogModeWarning, 12, true}, // differs in its last byte
        {"careful!", kLogModeWarning, 12, true}, // longer
        {"careful", kLogModeScriptError, -5, true},
        {"careful", kLogModeScriptError, -5, false},
    };
    size_t expected = 0;
    for (const auto& call : calls)
    {
        ReportLogEntryOnce(CoreString(call.message), call.mode, call.instanceID);
        expected += call.reported ? 1 : 0;
        ASSERT_EQ(expected, capture.Entries().size()) << call.message << " " << call.instanceID;
        EXPECT_EQ(call.message, capture.Entries().back().message);
        EXPECT_EQ(call.mode, capture.Entries().back().mode);
    }

    ClearReportedOnceMessages();
    ReportLogEntryOnce(CoreString("careful"), kLogModeWarning, 12);
    ReportLogEntryOnce(CoreString("careful"), kLogModeWarning, 12);
    EXPECT_EQ(expected + 1, capture.Entries().size());
}

TEST_F(ReportOnceTest, WithoutTheSetEveryCallReports)
{
    CleanupReportedOnceMessages();
    LogTestCapture capture;
    ReportLogEntryOnce(CoreString("again"), kLogModeWarning, 1);
    ReportLogEntryOnce(CoreString("again"), kLogModeWarning, 1);
    EXPECT_EQ(2u, capture.Entries().size());
    ClearReportedOnceMessages(); // harmless without the set
}
} // namespace
