// DateTime: a point in time as signed 64-bit 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian, no time zone; clock values are UTC), with calendar components and ISO 8601 text.
#pragma once

#include <cstdint>

class CoreString;

class DateTime
{
public:
    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kTicksPerDay = 864000000000;
    // 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;

    DateTime() = default;
    explicit DateTime(int64_t ticks) : ticks(ticks) {}
    // Month must be 1-12; the other components are not range-tested (day 32 counts one day further).
    DateTime(int year, int month, int day, int hour, int minute, int second, int fractionTicks);

    // Month 1-12, day 1-31, fraction 0-9,999,999 ticks. Ticks must not be negative.
    void GetComponents(int* year, int* month, int* day, int* hour, int* minute, int* second, int* fractionTicks) const;

    static DateTime Now();
    static DateTime FromUnixSeconds(int64_t seconds);
    static DateTime FromUnixMicroseconds(int64_t microseconds);

    // The ticks less their remainder of a second (toward zero).
    DateTime TruncateToSeconds() const;

    bool operator<(const DateTime& other) const { return ticks < other.ticks; }
    bool operator==(const DateTime& other) const { return ticks == other.ticks; }
    bool operator!=(const DateTime& other) const { return ticks != other.ticks; }

    // "YYYY-MM-DDTHH:MM:SS[.fraction]Z". fractionDigits 0: no fraction; -1: only a non-zero fraction, trailing
    // zeros removed; 1 to 7 (larger means 7): always that many digits.
    void FormatISO8601(CoreString& out, int fractionDigits) const;
    // Reads as much of "YYYY-MM-DDTHH:MM:SS.fffffff" as matches; missing parts take the defaults (year, month
    // and day 1, time 0). Nothing is reported.
    static DateTime ParseISO8601(const CoreString& text);

    int64_t ticks = 0;
};

// The signed 32-bit POSIX time as ticks, stored in out (when not null) and returned.
DateTime UnixTimeToDateTimeTicks(int32_t seconds, DateTime* out);
// (to - from) in whole seconds, truncated toward zero.
int64_t GetSecondsBetween(const DateTime& from, const DateTime& to);
bool IsLeapYear(int year);
