// Number tests, decimal parsing and number-to-text conversion.
#include "Runtime/Strings/NumberConversion.h"

#include <cfloat>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

const char* const kFloatNaNText = "NaN";
const char* const kFloatNegativeInfinityText = "-Infinity";
const char* const kFloatPositiveInfinityText = "Infinity";

namespace
{
inline bool IsDigit(uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

// Rules 2, 4 and 5 of a number after its optional sign: only digits and at most one separator, at least one
// digit; any other byte (a later sign included) fails.
bool IsUnsignedDecimal(const char* text, size_t length)
{
    bool sawSeparator = false;
    bool sawDigit = false;
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (IsDigit(byte))
        {
            sawDigit = true;
        }
        else if (byte == '.' || byte == ',')
        {
            if (sawSeparator)
                return false;
            sawSeparator = true;
        }
        else
        {
            return false;
        }
    }
    return sawDigit;
}

bool IsNumberBytes(const char* text, size_t length)
{
    if (length == 0)
        return false;
    if (text[0] == '+' || text[0] == '-')
    {
        ++text;
        --length;
    }
    return IsUnsignedDecimal(text, length);
}

// Common decimal parser in the unsigned type of the result's width: wrap-around is defined there. negative
// reports a '-' sign (the unsigned parsers answer 0 for it).
template <class Unsigned>
Unsigned ParseDecimal(const CoreStringView& text, bool allowNegative)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = p + text.size();
    while (p != end && IsWhitespaceByte(*p))
        ++p;
    if (p == end)
        return 0;
    bool negative = false;
    if (*p == '+')
    {
        ++p;
    }
    else if (*p == '-')
    {
        if (!allowNegative)
            return 0;
        negative = true;
        ++p;
    }
    if (p == end || !IsDigit(*p))
        return 0;
    Unsigned value = 0;
    for (; p != end && IsDigit(*p); ++p)
        value = static_cast<Unsigned>(value * 10u + static_cast<Unsigned>(*p - '0'));
    return negative ? static_cast<Unsigned>(Unsigned(0) - value) : value;
}

CoreString PrintToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
CoreString PrintToString(const char* format, ...)
{
    char buffer[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return CoreString(buffer, kMemString);
}
}

bool IsNotWhitespace(int byte)
{
    return !IsWhitespaceByte(static_cast<uint8_t>(byte & 0xFF));
}

bool IsNumber(const char* text)
{
    return IsNumberBytes(text, std::strlen(text));
}

bool IsNumber(const CoreString& text)
{
    return IsNumberBytes(text.data(), text.size());
}

bool IsNumber(const CoreStringView& text)
{
    return IsNumberBytes(text.data(), text.size());
}

bool IsUnsignedInteger(const char* text)
{
    if (text[0] == '0')
        return text[1] == '\0';
    if (text[0] < '1' || text[0] > '9')
        return false;
    for (const char* p = text + 1; *p != '\0'; ++p)
    {
        if (!IsDigit(static_cast<uint8_t>(*p)))
            return false;
    }
    return true;
}

bool IsUnsignedInteger(const CoreString& text)
{
    // A NUL inside the string is a non-digit, as in the C-string form where it ends the text early; compare
    // the whole size so "1\0" is not taken for "1".
    if (text.empty() || std::memchr(text.data(), '\0', text.size()) != nullptr)
        return false;
    return IsUnsignedInteger(text.c_str());
}

int32_t StringToInt(const CoreStringView& text)
{
    return static_cast<int32_t>(ParseDecimal<uint32_t>(text, true));
}

uint32_t StringToUnsignedInt(const CoreStringView& text)
{
    return ParseDecimal<uint32_t>(text, false);
}

int64_t StringToInt64(const CoreStringView& text)
{
    return static_cast<int64_t>(ParseDecimal<uint64_t>(text, true));
}

uint64_t StringToUnsignedInt64(const CoreStringView& text)
{
    return ParseDecimal<uint64_t>(text, false);
}

float SimpleStringToFloat(const char* text, int32_t* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    for (; IsDigit(static_cast<uint8_t>(*p)); ++p)
        value = value * 10.0 + static_cast<double>(*p - '0');
    if (*p == '.')
    {
        ++p;
        double scale = 0.1;
        for (; IsDigit(static_cast<uint8_t>(*p)); ++p)
        {
            value += static_cast<double>(*p - '0') * scale;
            scale *= 0.1;
        }
    }
    if (negative)
        value = -value;
    if (consumed != nullptr)
        *consumed = static_cast<int32_t>(p - text);
    return static_cast<float>(value);
}

CoreString IntToString(int32_t value)
{
    return PrintToString("%i", value);
}

CoreString UnsignedIntToString(uint32_t value)
{
    return PrintToString("%u", value);
}

CoreString Int64ToString(int64_t value)
{
    return PrintToString("%lli", static_cast<long long>(value));
}

CoreString UnsignedInt64ToString(uint64_t value)
{
    return PrintToString("%llu", static_cast<unsigned long long>(value));
}

CoreString DoubleToString(double value)
{
    return PrintToString("%f", value);
}

CoreString FloatToString(float value, const char* format)
{
    if (std::isnan(value))
        return CoreString(kFloatNaNText, kMemString);
    if (value < -FLT_MAX)
        return CoreString(kFloatNegativeInfinityText, kMemString);
    if (value > FLT_MAX)
        return CoreString(kFloatPositiveInfinityText, kMemString);
    char buffer[255];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof(buffer), format, static_cast<double>(value));
#pragma GCC diagnostic pop
    return CoreString(buffer, kMemString);
}
