// Value formatting: format-specifier tables for integers of every width, floating values and text.
#include "Runtime/Strings/ValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
template <class T>
std::string Formatted(T value, const char* spec)
{
    CoreString out("pre:");
    FormatValueTo(out, value, CoreStringView(spec));
    const std::string text(out.data(), out.size());
    EXPECT_EQ(0u, text.rfind("pre:", 0)) << "the output's earlier text is kept";
    return text.substr(4);
}

struct IntCase
{
    int value;
    const char* spec;
    const char* expected;
};
} // namespace

TEST(ValueFormat, IntSpecifications)
{
    const IntCase cases[] = {
        {42, "D5", "00042"},          {-42, "D5", "-00042"},        {255, "X", "FF"},
        {255, "x4", "00ff"},          {4096, "X", "1000"},          {5, "X", "05"},
        {0, "X", "00"},               {-1, "X", "-01"},             {0x123, "X", "0123"},
        {-2147483647 - 1, "X", "-80000000"}, {-2147483647 - 1, "", "-2147483648"},
        {42, "F", "42"},              {42, "F2", "42.00"},          {-7, "F1", "-7.0"},
        {12345, "E", "1.234500E+004"}, {12345, "e2", "1.23e+004"},  {12355, "E2", "1.24E+004"},
        {99999, "E1", "1.0E+005"},    {0, "E", "0.000000E+000"},    {-5, "e0", "-5e+000"},
        {2147483647, "", "2147483647"}, {123456, "G3", "1.235E+05"}, {123456, "g3", "1.235e+05"},
        {1000, "G3", "1000"},         {1001, "G3", "1.001E+03"},    {1, "G0", "1"},
        {9, "G0", "9E+00"},           {14, "G0", "1E+01"},          {15, "G0", "2E+01"},
        {10, "G1", "10"},             {11, "G1", "1.1E+01"},        {123, "Dxyz", "123"},
        {123456, "Q3", "1.235e+05"},  {7, "D", "7"},                {0, "", "0"},
        {5, "E-3", "5E+000"},         {-3, "X-2", "-03"},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(c.expected, Formatted(c.value, c.spec)) << c.value << " under '" << c.spec << "'";
    EXPECT_EQ("1.235E+05", Formatted(123456, "G3 trailing")); // precision digits end at the first non-digit
    EXPECT_EQ("4E+001", Formatted(42, "E ")); // a letter without digits is precision 0, not the default
}

TEST(ValueFormat, OtherIntegerWidths)
{
    EXPECT_EQ("FFFFFFFF", Formatted(4294967295u, "X"));
    EXPECT_EQ("4294967295", Formatted(4294967295u, ""));
    EXPECT_EQ("ffff", Formatted(static_cast<uint16_t>(65535), "x"));
    EXPECT_EQ("0007", Formatted(static_cast<uint8_t>(7), "X4"));
    EXPECT_EQ("-128", Formatted(static_cast<int8_t>(-128), ""));
    EXPECT_EQ("-80", Formatted(static_cast<int8_t>(-128), "X"));
    EXPECT_EQ("0A", Formatted(static_cast<uint8_t>(10), "X"));
    EXPECT_EQ("-8000", Formatted(static_cast<int16_t>(-32768), "X"));
    EXPECT_EQ("-32768", Formatted(static_cast<int16_t>(-32768), ""));
    EXPECT_EQ("5", Formatted(static_cast<long long>(5), ""));
    EXPECT_EQ("-9223372036854775808", Formatted(std::numeric_limits<long long>::min(), ""));
    EXPECT_EQ("-9223372036854775808", Formatted(std::numeric_limits<long>::min(), "D"));
    EXPECT_EQ("18446744073709551615", Formatted(std::numeric_limits<unsigned long long>::max(), ""));
    EXPECT_EQ("FFFFFFFFFFFFFFFF", Formatted(std::numeric_limits<unsigned long>::max(), "X"));
    EXPECT_EQ("1.8E+019", Formatted(std::numeric_limits<unsigned long long>::max(), "E1"));
    // General-form defaults equal each type's digit count: the largest values print plainly.
    EXPECT_EQ("255", Formatted(static_cast<uint8_t>(255), ""));
    EXPECT_EQ("1.0E+03", Formatted(static_cast<uint16_t>(999), "G1"));
}

TEST(ValueFormat, FloatingSpecifications)
{
    struct Case
    {
        double value;
        const char* spec;
        const char* expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1234.5, "E", "1.234500E+003"},
        {1234.5, "e2", "1.23e+003"},
        {0.000015, "E1", "1.5E-5"},
        {3.14159, "F", "3.14"},
        {3.7, "F0", "4"},
        {-0.0, "F", "-0.00"},
        {0.5, "", "0.5"},
        {100, "", "100"},
        {0, "", "0"},
        {1e15, "", "1000000000000000"},
        {1e20, "", "1.000000000000000e+20"},
        {-1e20, "", "-100000000000000000000"},
        {0.1, "", "0.1"},
        {1e-7, "", "0.0000001"},
        {1.0 / 3.0, "", "0.33333333333333"},
        {inf, "", "Infinity"},
        {-inf, "", "-Infinity"},
        {std::nan(""), "", "NaN"},
        {123.456, "G5", "123.456"},
        {123456, "G5", "1.23456E+05"},
        {2.7, "G1", "3"},
        {10, "G1", "10"},
        {12, "X4", "12"},
        {1e300, "F", ""},
        {2, "E200", ""},
        {inf, "E200", "Infinity"},
        {-1e61, "", ""},
        {0.5, "G0", "1"}, // no digits after the point: rounded half away from zero
        {5, "E-1", "5E+000"}, // -1 digits: the shortest form
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Formatted(c.value, c.spec)) << c.value << " under '" << c.spec << "'";
}

TEST(ValueFormat, FloatUsesItsOwnGeneralPrecision)
{
    EXPECT_EQ("0.1", Formatted(0.1f, ""));
    EXPECT_EQ("0.333333", Formatted(1.0f / 3.0f, ""));
    EXPECT_EQ("1.6777216e+07", Formatted(16777216.0f, ""));
    EXPECT_EQ("2.50", Formatted(2.5f, "F"));
    EXPECT_EQ("2.500000E+000", Formatted(2.5f, "E"));
}

TEST(ValueFormat, ArgumentRecordsAndTextArguments)
{
    const CoreString text("text");
    const CoreStringView view("view");
    const long long big = -5000000000LL;
    const double half = 0.5;
    struct Case
    {
        FormatArgRecord record;
        const char* spec;
        const char* expected;
    };
    const Case cases[] = {
        {{FormatArgTraits<int>::MakeSlot(255), FormatArgTraits<int>::kFunction}, "X", "FF"},
        {{FormatArgTraits<float>::MakeSlot(1.5f), FormatArgTraits<float>::kFunction}, "F1", "1.5"},
        {{FormatArgTraits<long long>::MakeSlot(big), FormatArgTraits<long long>::kFunction}, "", "-5000000000"},
        {{FormatArgTraits<double>::MakeSlot(half), FormatArgTraits<double>::kFunction}, "", "0.5"},
        {{FormatArgTraits<CoreString>::MakeSlot(text), FormatArgTraits<CoreString>::kFunction}, "X8", "text"},
        {{FormatArgTraits<CoreStringView>::MakeSlot(view), FormatArgTraits<CoreStringView>::kFunction}, "", "view"},
        {{FormatArgTraits<const char*>::MakeSlot("c-str"), FormatArgTraits<const char*>::kFunction}, "D9", "c-str"},
        {{FormatArgTraits<const char*>::MakeSlot(""), FormatArgTraits<const char*>::kFunction}, "", ""},
    };
    for (const Case& c : cases)
    {
        CoreString out;
        InvokeFormatArg(out, c.record, CoreStringView(c.spec));
        EXPECT_EQ(c.expected, out);
    }
}

TEST(ValueFormat, HelperFunctions)
{
    EXPECT_EQ(1024, IntPow(2, 10));
    EXPECT_EQ(1, IntPow(7, 0));
    EXPECT_EQ(1000000000, IntPow(10, 9));
    EXPECT_EQ(6, ParsePrecision(CoreStringView("E"), 6));
    EXPECT_EQ(0, ParsePrecision(CoreStringView("Exyz"), 6));
    EXPECT_EQ(12, ParsePrecision(CoreStringView("F 12"), 6));
    EXPECT_EQ(-3, ParsePrecision(CoreStringView("F-3"), 6));
    EXPECT_EQ(0, kHexDigitTable[16]);
    EXPECT_STREQ("0123456789abcdef", kHexDigitTable + 17);

    CoreString out("ab");
    ZeroFillTo(out, 5);
    EXPECT_EQ("ab000", out);
    AppendDecimalDigits(out, 3, 7);
    EXPECT_EQ("ab000007", out);
    CoreString exponent;
    AppendIntegerExponential(exponent, 2, 4, true, 999);
    EXPECT_EQ("9.99E+0002", exponent);
}
