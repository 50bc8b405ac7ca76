// Trimming, escaping, replacing, splitting, URL schemes, ASCII narrowing and the byte scrambler.
#include "Runtime/Strings/TextUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> ToStd(const CoreStringSequence& sequence)
{
    std::vector<std::string> result;
    for (const CoreString& s : sequence)
        result.emplace_back(s.data(), s.size());
    return result;
}

typedef std::vector<std::string> Pieces;
} // namespace

TEST(TextUtilities, TrimAndRemoveWhitespace)
{
    const CoreString spaceTab(" \t");
    CoreString labelled("  a b \t", kMemTempAlloc);
    const CoreString trimmed = Trim(labelled, spaceTab);
    EXPECT_EQ("a b", trimmed);
    EXPECT_EQ(kMemTempAlloc, trimmed.get_memory_label());

    const CoreString empty = Trim(CoreString(" \t \t", kMemTempAlloc), spaceTab);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(kMemString, empty.get_memory_label());
    EXPECT_EQ("xx", Trim(CoreString("xx"), CoreString("")));
    EXPECT_EQ("", Trim(CoreString(""), spaceTab));

    EXPECT_EQ("abc", RemoveWhitespace(CoreString("a\tb\nc ")));
    const CoreString noSpace("plain", kMemTempAlloc);
    EXPECT_EQ(kMemTempAlloc, RemoveWhitespace(noSpace).get_memory_label());
    EXPECT_EQ(kMemString, RemoveWhitespace(CoreString("a b", kMemTempAlloc)).get_memory_label());
}

TEST(TextUtilities, EscapeAndUnescapeAreInverse)
{
    CoreString text("a\r\n\\b");
    EscapeString(text);
    EXPECT_EQ("a\\r\\n\\\\b", text);
    UnescapeString(text);
    EXPECT_EQ("a\r\n\\b", text);

    struct Case
    {
        const char* input;
        const char* unescaped;
    };
    const Case cases[] = {{"a\\tb", "atb"}, {"end\\", "end\\"}, {"none", "none"}, {"\\\\\\n", "\\\n"}};
    for (const Case& c : cases)
    {
        CoreString s(c.input);
        UnescapeString(s);
        EXPECT_EQ(c.unescaped, s) << c.input;
    }
    CoreString untouched("nothing to escape");
    EscapeString(untouched);
    EXPECT_EQ("nothing to escape", untouched);
}

TEST(TextUtilities, ReplaceString)
{
    struct Case
    {
        const char* target;
        const char* search;
        const char* replacement;
        uint32_t start;
        const char* expected;
    };
    const Case cases[] = {
        {"a.b.c", ".", "/", 0, "a/b/c"},  {"a.b.c", ".", "/", 2, "a.b/c"},  {"aaa", "a", "aa", 0, "aaaaaa"},
        {"abab", "ab", "x", 0, "xx"},     {"abcabc", "bc", "XY", 1, "aXYaXY"}, {"abc", "", "x", 0, "abc"},
        {"abcabc", "abc", "", 3, "abc"}, {"xyz", "q", "long", 0, "xyz"},      {"abc", "c", "d", 3, "abc"},
    };
    for (const Case& c : cases)
    {
        CoreString target(c.target, kMemTempAlloc);
        ReplaceString(target, CoreString(c.search), CoreString(c.replacement), c.start);
        EXPECT_EQ(c.expected, target) << c.target << " / " << c.search << " -> " << c.replacement;
        EXPECT_EQ(kMemTempAlloc, target.get_memory_label());
    }
    // Same-length replacement of borrowed text copies it first and leaves the lender alone.
    const char lender[] = "a.b";
    CoreString borrowed = CoreString::Borrow(lender, 3);
    ReplaceString(borrowed, CoreString("."), CoreString("/"));
    EXPECT_EQ("a/b", borrowed);
    EXPECT_STREQ("a.b", lender);
}

TEST(TextUtilities, SplitAndSplitByCharacters)
{
    struct Case
    {
        const char* text;
        char separator;
        int32_t maxParts;
        Pieces expected;
    };
    const Case cases[] = {
        {"a,,b,", ',', 0, {"a", "b"}},     {"", ',', 0, {}},
        {"k:v:w", ':', 2, {"k", "v:w"}},   {"a::b", ':', 2, {"a", ":b"}},
        {"abc", ',', 1, {"abc"}},          {"a b c d e", ' ', 4, {"a", "b", "c", "d e"}},
        {",,a,b", ',', 2, {"a", "b"}},     {"1.2.3", '.', -1, {"1", "2", "3"}},
        {"", ',', 1, {}},                  {"x", ',', 0, {"x"}},
    };
    for (const Case& c : cases)
    {
        CoreStringSequence out;
        Split(CoreString(c.text), c.separator, out, c.maxParts);
        EXPECT_EQ(c.expected, ToStd(out)) << "'" << c.text << "' max " << c.maxParts;
    }

    CoreStringSequence lines;
    lines.emplace_back("kept");
    SplitByCharacters(CoreString("a\r\nb", kMemTempAlloc), "\r\n", lines);
    EXPECT_EQ((Pieces{"kept", "a", "b"}), ToStd(lines)); // appends, never clears
    EXPECT_EQ(kMemTempAlloc, lines[1].get_memory_label());

    CoreStringSequence whole;
    SplitByCharacters(CoreString("a:b"), "", whole);
    EXPECT_EQ((Pieces{"a:b"}), ToStd(whole));
}

TEST(TextUtilities, SplitQuotedTokens)
{
    struct Case
    {
        const char* line;
        Pieces expected;
    };
    const Case cases[] = {
        {"run \"my file\" -x", {"run", "my file", "-x"}},
        {"\"\"", {""}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"a b", {"a b"}},
        {"  \t ", {}},
        {" one\ttwo ", {"one", "two"}},
    };
    for (const Case& c : cases)
    {
        CoreStringSequence out;
        SplitQuotedTokens(CoreString(c.line), out);
        EXPECT_EQ(c.expected, ToStd(out)) << c.line;
    }
}

TEST(TextUtilities, HasURLScheme)
{
    for (const char* yes : {"web://x", "c://", "HTTP://host"})
        EXPECT_TRUE(HasURLScheme(CoreString(yes))) << yes;
    for (const char* no : {"web:/x", "1web://x", "mailto:x", "", "web", "a:/", "://x"})
        EXPECT_FALSE(HasURLScheme(CoreString(no))) << no;
}

TEST(TextUtilities, UTF16AsciiNarrowing)
{
    const uint16_t units[] = {'h', 'i', 0x00E9, 'x'};
    char out[4] = {'.', '.', '.', '.'};
    EXPECT_FALSE(UTF16ToASCII(out, units, 4));
    EXPECT_EQ('h', out[0]);
    EXPECT_EQ('i', out[1]);
    EXPECT_EQ('.', out[2]);
    EXPECT_TRUE(IsUTF16ASCII(units, 0));
    EXPECT_TRUE(IsUTF16ASCII(units, 2));
    EXPECT_FALSE(IsUTF16ASCII(units, 3));
    EXPECT_TRUE(UTF16ToASCII(out, units, 2));
    const uint16_t wide[] = {0x1241, 0x00FF};
    UTF16ToASCIIUnchecked(out, wide, 2);
    EXPECT_EQ(0x41, static_cast<uint8_t>(out[0]));
    EXPECT_EQ(0xFF, static_cast<uint8_t>(out[1]));
}

TEST(TextUtilities, ScramblerRoundTripsThroughHex)
{
    const uint8_t zeroKey[] = {0};
    const uint8_t in[] = {10, 20, 30, 40};
    uint8_t out[4];
    ScrambleBytes(zeroKey, 1, in, 4, out);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<uint8_t>(in[i] ^ i), out[i]);

    const CoreString key("secret");
    for (size_t size : {size_t(0), size_t(5), size_t(3000)}) // 3000 takes the heap scratch buffer
    {
        std::string plain(size, 'q');
        for (size_t i = 0; i < size; ++i)
            plain[i] = static_cast<char>(i * 7);
        const CoreString text(plain.data(), plain.size());
        CoreString hex;
        ScrambleToHex(key, text, hex);
        ASSERT_EQ(2 * size, hex.size());
        for (char c : std::string(hex.data(), hex.size()))
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        CoreString back;
        UnscrambleFromHex(key, hex, back);
        EXPECT_EQ(text, back);
        // An odd trailing digit is ignored, and upper-case digits read the same.
        CoreString odd(hex);
        odd.push_back('f');
        for (char& c : odd)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        UnscrambleFromHex(key, odd, back);
        EXPECT_EQ(text, back);
    }
    CoreString out2("untouched");
    ScrambleToHex(CoreString(""), CoreString("abc"), out2); // an empty key is refused, not divided by
    EXPECT_TRUE(out2.empty());
}
