#include "Runtime/Strings/StringFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Text(const CoreString& s)
{
    return std::string(s.data(), s.size());
}

int32_t CallVsnPrintf(char* buffer, int32_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int32_t result = VsnPrintf(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

int32_t CallGetFormattedLength(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int32_t result = GetFormattedLength(format, arguments);
    va_end(arguments);
    return result;
}
} // namespace

TEST(StringFormat, VsnPrintfCutsAndCapsItsResult)
{
    struct Case
    {
        int32_t size;
        const char* expected;
        int32_t result;
    };
    const Case cases[] = {{4, "abc", 4}, {10, "abcdef", 6}, {7, "abcdef", 6}, {6, "abcde", 6}, {1, "", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        char buffer[16];
        std::memset(buffer, 'z', sizeof(buffer));
        EXPECT_EQ(CallVsnPrintf(buffer, c.size, "%s", "abcdef"), c.result);
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[8];
    EXPECT_EQ(SnPrintf(buffer, sizeof(buffer), "%d-%d", 12, 34), 5);
    EXPECT_STREQ(buffer, "12-34");
    EXPECT_EQ(CallGetFormattedLength("%s=%d", "value", 1234), 10);
}

TEST(StringFormat, FormatCutsAtItsStackBuffer)
{
    const std::string long20000(20000, 'q');
    const CoreString formatted = Format("%s", long20000.c_str());
    EXPECT_EQ(formatted.size(), uint32_t(kFormatBufferSize - 1));
    EXPECT_EQ(Text(formatted), long20000.substr(0, kFormatBufferSize - 1));
    EXPECT_EQ(formatted.get_memory_label(), kMemString);

    const CoreString small = Format("%d items in %s", 3, "bag");
    EXPECT_EQ(small, "3 items in bag");
    EXPECT_TRUE(small.is_inline());
    EXPECT_EQ(Format("a%cb", 0), "a");

    const CoreString cut = FormatString("%s", long20000.c_str());
    EXPECT_EQ(cut.size(), uint32_t(kFormatStringMaxLength));
    EXPECT_EQ(cut.get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(cut.capacity(), cut.size());

    const CoreString empty = FormatString("%s", "");
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.get_memory_label(), kMemString);

    // FormatString keeps what the format produced, NULs included.
    EXPECT_EQ(Text(FormatString("a%cb", 0)), std::string("a\0b", 3));
}

TEST(StringFormat, FormatPlaceholdersExpandsDigitsAndBraces)
{
    struct Case
    {
        const char* format;
        const char* a0;
        const char* a1;
        const char* expected;
    };
    const Case cases[] = {
        {"Sprite {0} matches {1}", "a", "b", "Sprite a matches b"},
        {"{0} {{x}} {5}", "a", nullptr, "a {x} {5}"},
        {"x {abc} y", "a", nullptr, "x  y"},
        {"x {abc", "a", nullptr, "x "},
        {"{1", "a", nullptr, "{1}"},
        {"{0", "a", nullptr, "a"},
        {"{0:x} and {12}", "A", "B", "A and B"},
        {"{{0}}", nullptr, nullptr, "{{0}}"},
        {"{1} before {0}", "first", "second", "second before first"},
        {"single } brace", "a", nullptr, "single } brace"},
        {"{", "a", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const CoreString result = FormatPlaceholders(c.format, c.a0, c.a1, nullptr);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(result.get_memory_label(), kMemString);
    }

    const CoreString ten = FormatPlaceholders("{9}|{0}", "0", "1", "2", "3", "4", "5", "6", "7", "8", "tenth",
                                              "eleventh", nullptr);
    EXPECT_EQ(ten, "tenth|0");

    PlaceholderArguments arguments;
    std::memset(&arguments, 0, sizeof(arguments));
    arguments.text[0] = "abc";
    arguments.length[0] = 3;
    arguments.count = 1;
    ExpandPlaceholders("<{0}>", arguments, nullptr);
    EXPECT_EQ(arguments.requiredLength, 6u);

    // An expansion of 2000 bytes or more is built in heap scratch.
    const std::string big(1500, 'b');
    const CoreString large = FormatPlaceholders("{0}-{0}", big.c_str(), nullptr);
    EXPECT_EQ(Text(large), big + "-" + big);
}

TEST(StringFormat, ConcatenationAndJoining)
{
    const CoreString both = ConcatCStrings("first part, ", "second part");
    EXPECT_EQ(both, "first part, second part");
    EXPECT_EQ(both.capacity(), both.size());
    EXPECT_EQ(ConcatCStringAndString("a", CoreString("b")), "ab");
    EXPECT_EQ(ConcatStringAndCString(CoreString("a", kMemTempAlloc), "b").get_memory_label(), kMemString);
    EXPECT_EQ(ConcatCStrings("", ""), "");

    struct Case
    {
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {{"", "b", "b"}, {"a", "", "a"}, {"a", "b", "a, b"}, {"", "", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JoinWithSeparator(CoreString(c.a), CoreString(", "), CoreString(c.b)), c.expected);
    }
    EXPECT_EQ(JoinWithSeparator(CoreString("a", kMemLog), CoreString(" "), CoreString("b")).get_memory_label(),
              kMemLog);
}

TEST(StringFormat, FormatBytesPicksTheUnitAtHalfOfTheNext)
{
    struct Case
    {
        int64_t bytes;
        const char* expected;
    };
    const Case cases[] = {
        {-1, "Unknown"},          {0, "0 B"},
        {511, "511 B"},           {512, "0.5 KB"},
        {1536, "1.5 KB"},         {524287, "512.0 KB"},
        {524288, "0.5 MB"},       {536870911, "512.0 MB"},
        {536870912, "0.50 GB"},   {int64_t(1) << 40, "1024.00 GB"},
        {(int64_t(3) << 20) + 1023, "3.0 MB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        const CoreString text = FormatBytes(c.bytes);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(text.get_memory_label(), c.bytes < 0 ? kMemString : kMemTempAlloc);
    }
}

TEST(StringFormat, HexTextRoundTrips)
{
    uint8_t bytes[2];
    HexStringToBytes("0aFf", 2, bytes);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(BytesToHexString(bytes, 2), "0aff");

    uint8_t all[256];
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i * 37 + 11);
    const CoreString hex = BytesToHexString(all, 256);
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.get_memory_label(), kMemString);
    uint8_t back[256];
    HexStringToBytes(hex.c_str(), 256, back);
    EXPECT_EQ(std::memcmp(all, back, 256), 0);
    CoreString upper(hex);
    for (char* c = upper.begin(); c != upper.end(); ++c)
        if (*c >= 'a' && *c <= 'f')
            *c = static_cast<char>(*c - 32);
    HexStringToBytes(upper.c_str(), 256, back);
    EXPECT_EQ(std::memcmp(all, back, 256), 0);

    const uint8_t zeros[20] = {};
    const CoreString zero16 = BytesToHexString16(zeros);
    EXPECT_EQ(zero16, std::string(32, '0').c_str());
    EXPECT_TRUE(zero16.is_owned());
    EXPECT_EQ(zero16.capacity(), 32u);
    const uint8_t digest[20] = {0xde, 0xad, 0xbe, 0xef, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xff};
    EXPECT_EQ(BytesToHexString20(digest), "deadbeef000102030405060708090a0b0c0d0eff");

    char raw[5] = {'x', 'x', 'x', 'x', 'x'};
    BytesToHexString(digest, 2, raw);
    EXPECT_EQ(std::string(raw, 5), "deadx");

    // Characters outside the hex digits are not rejected; they give what the digit formula gives.
    uint8_t odd[1];
    HexStringToBytes("zz", 1, odd);
    EXPECT_EQ(odd[0], uint8_t((35 << 4) | 35));
    EXPECT_TRUE(BytesToHexString(digest, 0).empty());
}
