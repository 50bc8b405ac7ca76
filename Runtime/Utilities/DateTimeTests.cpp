#include "Runtime/Utilities/DateTime.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Strings/CoreString.h"

namespace
{
std::string FormatTicks(int64_t ticks, int digits)
{
    CoreString out;
    DateTime(ticks).FormatISO8601(out, digits);
    return std::string(out.c_str());
}

TEST(DateTime, UnixConversions)
{
    EXPECT_EQ(621355968000000000, UnixTimeToDateTimeTicks(0, nullptr).ticks);
    DateTime stored;
    EXPECT_EQ(621355967990000000, UnixTimeToDateTimeTicks(-1, &stored).ticks);
    EXPECT_EQ(621355967990000000, stored.ticks);
    EXPECT_EQ(DateTime::kUnixEpochTicks + 15, DateTime::FromUnixMicroseconds(1).ticks + 5);
    EXPECT_EQ(DateTime::FromUnixSeconds(2147483647).ticks, UnixTimeToDateTimeTicks(INT32_MAX, nullptr).ticks);

    const DateTime now = DateTime::Now();
    EXPECT_LT(DateTime::FromUnixSeconds(1600000000), now); // after September 2020
}

TEST(DateTime, ComponentsRoundTrip)
{
    EXPECT_EQ(621355968000000000, DateTime(1970, 1, 1, 0, 0, 0, 0).ticks);
    EXPECT_EQ(0, DateTime(1, 1, 1, 0, 0, 0, 0).ticks);
    // 2000 is a leap year (divisible by 400), 1900 is not (divisible by 100).
    EXPECT_EQ(DateTime::kTicksPerDay * 2, DateTime(2000, 3, 1, 0, 0, 0, 0).ticks - DateTime(2000, 2, 28, 0, 0, 0, 0).ticks);
    EXPECT_EQ(DateTime::kTicksPerDay, DateTime(1900, 3, 1, 0, 0, 0, 0).ticks - DateTime(1900, 2, 28, 0, 0, 0, 0).ticks);
    EXPECT_EQ(DateTime(2021, 2, 1, 0, 0, 0, 0).ticks, DateTime(2021, 1, 32, 0, 0, 0, 0).ticks);

    const struct
    {
        int year, month, day, hour, minute, second, fraction;
    } moments[] = {
        {1, 1, 1, 0, 0, 0, 0},           {1970, 1, 1, 0, 0, 0, 0},        {2000, 2, 29, 23, 59, 59, 9999999},
        {2000, 12, 31, 12, 0, 0, 1},     {2004, 12, 31, 0, 0, 0, 0},      {2100, 3, 1, 1, 2, 3, 4},
        {1600, 12, 31, 0, 0, 0, 0},      {9999, 12, 31, 23, 59, 59, 9999999}, {2023, 7, 15, 8, 30, 45, 1234567},
    };
    for (const auto& m : moments)
    {
        int y, mo, d, h, mi, s, f;
        DateTime(m.year, m.month, m.day, m.hour, m.minute, m.second, m.fraction).GetComponents(&y, &mo, &d, &h, &mi, &s, &f);
        EXPECT_EQ(m.year, y);
        EXPECT_EQ(m.month, mo);
        EXPECT_EQ(m.day, d) << m.year << "-" << m.month;
        EXPECT_EQ(m.hour, h);
        EXPECT_EQ(m.minute, mi);
        EXPECT_EQ(m.second, s);
        EXPECT_EQ(m.fraction, f);
    }
    // Every day of a leap and an ordinary year comes back as itself.
    for (int year : {2000, 2001, 1900})
    {
        const DateTime start(year, 1, 1, 0, 0, 0, 0);
        const int days = IsLeapYear(year) ? 366 : 365;
        for (int i = 0; i < days; ++i)
        {
            int y, mo, d, h, mi, s, f;
            const DateTime t(start.ticks + i * DateTime::kTicksPerDay);
            t.GetComponents(&y, &mo, &d, &h, &mi, &s, &f);
            ASSERT_EQ(t.ticks, DateTime(y, mo, d, h, mi, s, f).ticks) << year << " day " << i;
            ASSERT_EQ(year, y);
        }
    }
}

TEST(DateTime, LeapYearsAndDifferences)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));

    const DateTime a(100000000);
    const DateTime b(a.ticks + 19000000); // 1.9 seconds later
    EXPECT_EQ(1, GetSecondsBetween(a, b));
    EXPECT_EQ(-1, GetSecondsBetween(b, a));
    EXPECT_EQ(DateTime(110000000), b.TruncateToSeconds());
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
}

TEST(DateTime, FormatISO8601)
{
    const int64_t epoch = DateTime::kUnixEpochTicks;
    EXPECT_EQ("1970-01-01T00:00:00Z", FormatTicks(epoch, 0));
    EXPECT_EQ("1970-01-01T00:00:00Z", FormatTicks(epoch, -1));
    EXPECT_EQ("1970-01-01T00:00:00.000Z", FormatTicks(epoch, 3));
    EXPECT_EQ("1970-01-01T00:00:00.15Z", FormatTicks(epoch + 1500000, -1));
    EXPECT_EQ("1970-01-01T00:00:00.1500000Z", FormatTicks(epoch + 1500000, 7));
    EXPECT_EQ("1970-01-01T00:00:00.1500000Z", FormatTicks(epoch + 1500000, 12));
    EXPECT_EQ("1970-01-01T00:00:00.0000001Z", FormatTicks(epoch + 1, -1));
    EXPECT_EQ("0001-01-01T00:00:00Z", FormatTicks(0, -1));
}

TEST(DateTime, ParseISO8601)
{
    const struct
    {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"2021-05-04T10:20:30.25Z", DateTime(2021, 5, 4, 10, 20, 30, 2500000)},
        {"2021-05-04T10:20:30Z", DateTime(2021, 5, 4, 10, 20, 30, 0)},
        {"2021-05-04", DateTime(2021, 5, 4, 0, 0, 0, 0)},
        {"2021-05-04T10", DateTime(2021, 5, 4, 10, 0, 0, 0)},
        {"", DateTime(0)},
        {"garbage", DateTime(0)},
        {"1970-01-01T00:00:00.123456789Z", DateTime(1970, 1, 1, 0, 0, 0, 1234567)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected.ticks, DateTime::ParseISO8601(c.text).ticks) << c.text;

    // Formatting and parsing agree.
    const DateTime moment(2023, 7, 15, 8, 30, 45, 1234567);
    CoreString text;
    moment.FormatISO8601(text, 7);
    EXPECT_EQ(moment.ticks, DateTime::ParseISO8601(text).ticks);
}
} // namespace
