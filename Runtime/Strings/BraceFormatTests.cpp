// The brace-placeholder formatter: placeholders, alignment, doubled and unmatched braces, named arguments.
#include "Runtime/Strings/BraceFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Expand(const char* format, const FormatArgList& args)
{
    const CoreString out = FormatBraces(CoreStringView(format), args);
    EXPECT_EQ(kMemTempAlloc, out.get_memory_label());
    return std::string(out.data(), out.size());
}
} // namespace

TEST(BraceFormat, PositionalPlaceholdersAndBraces)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"{0}", "42"},
        {"{0,5}", "   42"},
        {"{0,-5}|", "42   |"},
        {"{1,5:X4}", " 00FF"},
        {"{1:x}", "ff"},
        {"{{0}}", "{0}"},
        {"a}b", "a}b"},
        {"}", "}"},
        {"{", "{"},
        {"{2}", "{2}"},
        {"{-1}", "{-1}"},
        {"{name}", "{name}"},
        {"{}", "{}"},
        {"{ 0}", "{ 0}"},
        {"{0", "{0"},
        {"x{0}y{", "x42y{"},
        {"{0:X,5}", "   42"},
        {"{1,2:D5}", "00255"},
        {"a{0}b{1}c", "a42b255c"},
        {"{0}{0}", "4242"},
        {"{{", "{"},
        {"}}x", "}x"},
        {"{0:D{{3}}}", "42"}, // content "0:D{3}": the digits of "{3}" are not read
        {"pre {0} post", "pre 42 post"},
        {"", ""},
        {"no braces", "no braces"},
        {"{01}", "255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Expand(c.format, MakeFormatArgs(42, 255))) << c.format;
}

TEST(BraceFormat, NamedArgumentsMatchWholeNamesOnly)
{
    const int count = 7;
    const double ratio = 0.25;
    struct Case
    {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"{count}", "7"},       {"{coun}", "{coun}"},        {"{counter}", "{counter}"},
        {"{count,3:D2}", " 07"}, {"{ratio:F1}", "0.3"},       {"{1}", "0.25"},
        {"{0:X}", "07"},        {"[{count,-4}]", "[7   ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Expand(c.format, MakeFormatArgs(FormatArgNamed("count", count),
                                                              FormatArgNamed("ratio", ratio))))
            << c.format;
}

TEST(BraceFormat, AppendsToExistingTextOfAnyTypeMix)
{
    CoreString out("start:", kMemString);
    const CoreString word("word");
    FormatBracesTo(out, CoreStringView("{0}|{1}|{2}|{3:E2}|{4}"),
                   MakeFormatArgs(word, "lit", static_cast<uint8_t>(9), 1234.5, static_cast<long long>(-1)));
    EXPECT_EQ("start:word|lit|9|1.23E+003|-1", out);

    // No arguments at all.
    EXPECT_EQ("{0} stays", Expand("{0} stays", MakeFormatArgs()));
}
