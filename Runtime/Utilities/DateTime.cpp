#include "Runtime/Utilities/DateTime.h"

#include <sys/time.h>

#include <cstdio>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/NumberConversion.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
const int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

const int64_t kDaysPer400Years = 146097;
const int64_t kDaysPer100Years = 36524;
const int64_t kDaysPer4Years = 1461;

const char* const kISO8601Format = "%04i-%02i-%02iT%02i:%02i:%02i";
const int kMaxFractionDigits = 7;
} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int fractionTicks)
{
    const int64_t y = static_cast<int64_t>(year) - 1;
    const int monthIndex = month >= 1 && month <= 12 ? month - 1 : 0;
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][monthIndex] +
                         day - 1;
    ticks = (((days * 24 + hour) * 60 + minute) * 60 + second) * kTicksPerSecond + fractionTicks;
}

void DateTime::GetComponents(int* year, int* month, int* day, int* hour, int* minute, int* second,
                             int* fractionTicks) const
{
    int64_t rest = ticks;
    *fractionTicks = static_cast<int>(rest % kTicksPerSecond);
    rest /= kTicksPerSecond;
    *second = static_cast<int>(rest % 60);
    rest /= 60;
    *minute = static_cast<int>(rest % 60);
    rest /= 60;
    *hour = static_cast<int>(rest % 24);
    int64_t days = rest / 24;

    const int64_t cycles400 = days / kDaysPer400Years;
    days -= cycles400 * kDaysPer400Years;
    int64_t cycles100 = days / kDaysPer100Years;
    if (cycles100 == 4) // the last day of a 400-year cycle
        cycles100 = 3;
    days -= cycles100 * kDaysPer100Years;
    const int64_t cycles4 = days / kDaysPer4Years;
    days -= cycles4 * kDaysPer4Years;
    int64_t years = days / 365;
    if (years == 4) // the last day of a 4-year cycle
        years = 3;
    days -= years * 365;

    const int y = static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
    const int* table = kDaysBeforeMonth[IsLeapYear(y) ? 1 : 0];
    int m = 1;
    while (m < 12 && days >= table[m])
        ++m;
    *year = y;
    *month = m;
    *day = static_cast<int>(days - table[m - 1] + 1);
}

DateTime DateTime::Now()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return DateTime(static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + static_cast<int64_t>(now.tv_usec) * 10 +
                    kUnixEpochTicks);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) { return DateTime(seconds * kTicksPerSecond + kUnixEpochTicks); }

DateTime DateTime::FromUnixMicroseconds(int64_t microseconds) { return DateTime(microseconds * 10 + kUnixEpochTicks); }

DateTime UnixTimeToDateTimeTicks(int32_t seconds, DateTime* out)
{
    const DateTime result = DateTime::FromUnixSeconds(seconds);
    if (out != nullptr)
        *out = result;
    return result;
}

DateTime DateTime::TruncateToSeconds() const { return DateTime(ticks - ticks % kTicksPerSecond); }

int64_t GetSecondsBetween(const DateTime& from, const DateTime& to)
{
    return (to.ticks - from.ticks) / DateTime::kTicksPerSecond;
}

void DateTime::FormatISO8601(CoreString& out, int fractionDigits) const
{
    int year, month, day, hour, minute, second, fraction;
    GetComponents(&year, &month, &day, &hour, &minute, &second, &fraction);
    CoreString text = Format(kISO8601Format, year, month, day, hour, minute, second);
    const bool withFraction = fractionDigits > 0 || (fractionDigits == -1 && fraction != 0);
    if (withFraction)
    {
        const uint32_t baseLength = text.size();
        text = Format("%s.%07lu", text.c_str(), static_cast<unsigned long>(fraction));
        if (fractionDigits > 0)
        {
            const int digits = fractionDigits < kMaxFractionDigits ? fractionDigits : kMaxFractionDigits;
            text.resize(baseLength + 1 + static_cast<uint32_t>(digits));
        }
        else
        {
            while (text.back() == '0')
                text.pop_back();
        }
    }
    text.append("Z");
    out = text;
}

DateTime DateTime::ParseISO8601(const CoreString& text)
{
    unsigned year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    char fraction[kMaxFractionDigits + 1] = {};
    std::sscanf(text.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u.%7[0-9]", &year, &month, &day, &hour, &minute, &second,
                fraction);
    // Digits padded on the right to seven: ".5" is half a second.
    char padded[kMaxFractionDigits + 1] = "0000000";
    std::memcpy(padded, fraction, std::strlen(fraction));
    const uint32_t fractionTicks = StringToUnsignedInt(CoreStringView(padded, kMaxFractionDigits));
    return DateTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                    static_cast<int>(minute), static_cast<int>(second), static_cast<int>(fractionTicks));
}
