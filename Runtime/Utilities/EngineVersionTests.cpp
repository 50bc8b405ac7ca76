// EngineVersion: parsing of the version texts, its error reports and the ordering.
#include "Runtime/Utilities/EngineVersion.h"
#include "Runtime/Utilities/EngineVersionText.h"

#include <gtest/gtest.h>

#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
struct ParseCase
{
    const char* text;
    EngineVersion expected;
    const char* expectedItem; // null: no report
    char offending;
};
} // namespace

// gtest finds the printer beside the type.
static void PrintTo(const EngineVersion& v, std::ostream* os)
{
    *os << "(" << v.GetMajor() << ", " << v.GetMinor() << ", " << v.GetFix() << ", " << v.GetReleaseType() << ", "
        << v.GetRevision() << ")";
}

TEST(EngineVersion, ParsesTextsAndReportsMalformedOnes)
{
    const ParseCase cases[] = {
        {"3.1.0f3", {3, 1, 0, 2, 3}, nullptr, 0},
        {"3.1", {3, 1, 0, 2, 0}, nullptr, 0},
        {"5.0.0a1", {5, 0, 0, 0, 1}, nullptr, 0},
        {"5.0.0B2", {5, 0, 0, 1, 2}, nullptr, 0},
        {"2017.4.10p3", {2017, 4, 10, 3, 3}, nullptr, 0},
        {"3.2.0x7", {3, 2, 0, 4, 0}, nullptr, 0},
        {"3.2.0xjunk", {3, 2, 0, 4, 0}, nullptr, 0},
        {"3.1.0f3-beta", {3, 1, 0, 2, 3}, nullptr, 0},
        {"", {0, 0, 0, 2, 0}, nullptr, 0},
        {"7", {7, 0, 0, 2, 0}, nullptr, 0},
        {"3.", {3, 0, 0, 2, 0}, nullptr, 0},
        {"3-1", {3, 0, 0, 0, 0}, kVersionExpectedSeparator, '-'},
        {"3.1.0q1", {3, 1, 0, 0, 0}, kVersionExpectedReleaseType, 'q'},
        {"v3", {0, 0, 0, 0, 0}, kVersionExpectedDigit, 'v'},
        {"3.a", {3, 0, 0, 0, 0}, kVersionExpectedDigit, 'a'},
        {"3.1.0fz", {3, 1, 0, 2, 0}, kVersionExpectedDigit, 'z'},
        // Overlong numbers wrap as 32-bit arithmetic does.
        {"4294967297.1", {1, 1, 0, 2, 0}, nullptr, 0},
    };
    for (const ParseCase& c : cases)
    {
        LogTestCapture log;
        const EngineVersion parsed(c.text);
        EXPECT_EQ(c.expected, parsed) << "'" << c.text << "'";
        if (c.expectedItem == nullptr)
        {
            EXPECT_TRUE(log.Entries().empty()) << "'" << c.text << "'";
            continue;
        }
        ASSERT_EQ(1u, log.Entries().size()) << "'" << c.text << "'";
        EXPECT_EQ(Format(kInvalidVersionMessage, c.expectedItem, c.offending).c_str(), log.Entries()[0].message);
        EXPECT_EQ(kLogModeError, log.Entries()[0].mode & kLogModeError);
    }
    EXPECT_STREQ("Invalid version provided - %s or end of string expected, got %c", kInvalidVersionMessage);
    EXPECT_STREQ("number digit(0 - 9)", kVersionExpectedDigit);
    EXPECT_STREQ("separator (.)", kVersionExpectedSeparator);
    EXPECT_STREQ("release type(a|b|f|p|x)", kVersionExpectedReleaseType);
}

TEST(EngineVersion, OrdersFieldByFieldAsSignedNumbers)
{
    const EngineVersion a(5, 0, 0, 0, 1);
    const EngineVersion b(5, 0, 0, 2, 0);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a >= b);
    EXPECT_TRUE(EngineVersion(3, 1, 0, 2, 3) > EngineVersion(3, 1, 0, 2, 2));
    EXPECT_TRUE(EngineVersion("5.0.0a1") == a);
    EXPECT_TRUE(a <= a && a >= a && !(a < a) && !(a > a));
    // Each field decides only when all before it are equal; release types order a < b < f < p < x.
    EXPECT_TRUE(EngineVersion(1, 9, 9, 4, 9) < EngineVersion(2, 0, 0, 0, 0));
    EXPECT_TRUE(EngineVersion(1, 1, 1, 3, 9) < EngineVersion(1, 1, 1, 4, 0));
    EXPECT_TRUE(EngineVersion(-1, 0, 0, 0, 0) < EngineVersion(0, 0, 0, 0, 0));
    EXPECT_TRUE(EngineVersion("2017.4.1f1") >= EngineVersion("5.0.0a1"));
}

TEST(EngineVersion, CurrentVersionIsTheBuildsTextParsedOnce)
{
    EXPECT_EQ(GetCurrentEngineVersion(), EngineVersion(TOLVO_ENGINE_VERSION));
    EXPECT_EQ(&GetCurrentEngineVersion(), &GetCurrentEngineVersion());
    EXPECT_GT(GetCurrentEngineVersion().GetMajor(), 0);
}
