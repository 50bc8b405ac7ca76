#include "Runtime/Strings/NumberConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(NumberConversion, IsNumberAgreesAcrossItsThreeForms)
{
    struct Case
    {
        const char* text;
        bool number;
    };
    const Case cases[] = {
        {"12", true},   {"-1.5", true},  {"+,5", true},   {"1,", true},     {"0", true},     {".5", true},
        {"", false},    {"+", false},    {"1.2.3", false}, {"1,2.3", false}, {"1-", false},   {"1/2", false},
        {" 1", false},  {"-", false},    {"+-1", false},   {"1e5", false},   {".", false},    {"--1", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsNumber(c.text), c.number) << "'" << c.text << "'";
        EXPECT_EQ(IsNumber(CoreString(c.text)), c.number) << "'" << c.text << "'";
        EXPECT_EQ(IsNumber(CoreStringView(c.text, static_cast<uint32_t>(std::strlen(c.text)))), c.number)
            << "'" << c.text << "'";
    }
}

TEST(NumberConversion, IsUnsignedInteger)
{
    for (const char* yes : {"0", "10", "7", "1234567890123"})
        EXPECT_TRUE(IsUnsignedInteger(yes)) << yes;
    for (const char* no : {"00", "01", "", "-1", "1a", "+1", " 1"})
    {
        EXPECT_FALSE(IsUnsignedInteger(no)) << no;
        EXPECT_FALSE(IsUnsignedInteger(CoreString(no))) << no;
    }
    EXPECT_FALSE(IsUnsignedInteger(CoreString("1\0", size_t{2})));
}

TEST(NumberConversion, WhitespaceIsBytes9To13And32)
{
    for (int byte = 0; byte < 256; ++byte)
    {
        const bool whitespace = byte == 32 || (byte >= 9 && byte <= 13);
        EXPECT_EQ(IsNotWhitespace(byte), !whitespace) << byte;
    }
    EXPECT_FALSE(IsNotWhitespace(0x120));  // only the low 8 bits count
}

TEST(NumberConversion, IntegerParsingTable)
{
    struct Case
    {
        const char* text;
        int32_t asInt;
        uint32_t asUnsigned;
        int64_t asInt64;
        uint64_t asUnsigned64;
    };
    const Case cases[] = {
        {"", 0, 0, 0, 0},
        {" \t\n", 0, 0, 0, 0},
        {" \t-42xyz", -42, 0, -42, 0},
        {"- 42", 0, 0, 0, 0},
        {"+-5", 0, 0, 0, 0},
        {"+7", 7, 7, 7, 7},
        {"-5", -5, 0, -5, 0},
        {"abc", 0, 0, 0, 0},
        {"2147483647", 2147483647, 2147483647u, 2147483647, 2147483647u},
        {"2147483648", std::numeric_limits<int32_t>::min(), 2147483648u, 2147483648, 2147483648u},
        {"-2147483648", std::numeric_limits<int32_t>::min(), 0, -2147483648LL, 0},
        {"4294967301", 5, 5u, 4294967301LL, 4294967301u},
        {"9223372036854775808", 0, 0, std::numeric_limits<int64_t>::min(), 9223372036854775808u},
        {"18446744073709551621", 5, 5u, 5, 5u},
        {"\v12 34", 12, 12, 12, 12},
        {"\xA0" "1", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const CoreStringView view(c.text, static_cast<uint32_t>(std::strlen(c.text)));
        EXPECT_EQ(StringToInt(view), c.asInt) << "'" << c.text << "'";
        EXPECT_EQ(StringToUnsignedInt(view), c.asUnsigned) << "'" << c.text << "'";
        EXPECT_EQ(StringToInt64(view), c.asInt64) << "'" << c.text << "'";
        EXPECT_EQ(StringToUnsignedInt64(view), c.asUnsigned64) << "'" << c.text << "'";
    }
    // Parsing reads exactly the view's bytes: a view ending inside the digits, or holding a NUL.
    EXPECT_EQ(StringToInt(CoreStringView("1234", 2)), 12);
    EXPECT_EQ(StringToInt(CoreStringView("12\0" "34", 5)), 12);
    EXPECT_EQ(StringToInt64(CoreStringView("-", 1)), 0);
}

TEST(NumberConversion, SimpleStringToFloat)
{
    struct Case
    {
        const char* text;
        float value;
        int32_t consumed;
    };
    const Case cases[] = {
        {"-.5", -0.5f, 3}, {"7.", 7.0f, 2},    {"1e5", 1.0f, 1},   {"+2.25x", 2.25f, 5},
        {"", 0.0f, 0},     {"abc", 0.0f, 0},   {" 1", 0.0f, 0},    {"0.1", 0.1f, 3},
    };
    for (const Case& c : cases)
    {
        int32_t consumed = -1;
        EXPECT_EQ(SimpleStringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    const float negativeZero = SimpleStringToFloat("-");
    EXPECT_EQ(negativeZero, 0.0f);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(NumberConversion, NumbersToText)
{
    const CoreString minInt = IntToString(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(minInt, "-2147483648");
    EXPECT_TRUE(minInt.is_inline());
    EXPECT_EQ(minInt.get_memory_label(), kMemString);
    EXPECT_EQ(UnsignedIntToString(4294967295u), "4294967295");
    EXPECT_EQ(Int64ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(UnsignedInt64ToString(18446744073709551615u), "18446744073709551615");
    EXPECT_EQ(DoubleToString(1.5), "1.500000");
    // "%f" of a huge double is cut at 254 characters.
    EXPECT_EQ(DoubleToString(1e300).size(), 254u);
}

TEST(NumberConversion, FloatToStringSpecialValues)
{
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(FloatToString(infinity, "%.2f"), "Infinity");
    EXPECT_EQ(FloatToString(infinity, "%g"), "Infinity");
    EXPECT_EQ(FloatToString(-infinity, "%g"), "-Infinity");
    EXPECT_EQ(FloatToString(std::numeric_limits<float>::quiet_NaN(), "%g"), "NaN");
    EXPECT_EQ(FloatToString(std::numeric_limits<float>::max(), "%.0e"), "3e+38");
    EXPECT_EQ(FloatToString(0.25f, "%.3f"), "0.250");
}
