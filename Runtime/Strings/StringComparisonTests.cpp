#include "Runtime/Strings/StringComparison.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(StringComparison, PrefixTests)
{
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_FALSE(BeginsWith("ab", "abc"));
    EXPECT_TRUE(BeginsWith("abc", "ab"));
    EXPECT_FALSE(BeginsWith("Abc", "ab"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("Abc", "aB"));
    EXPECT_FALSE(BeginsWithCaseInsensitive("\xC4x", "\xE4"));
}

TEST(StringComparison, SuffixTests)
{
    // A text shorter than the suffix is refused before any byte is read.
    EXPECT_FALSE(EndsWith(nullptr, 2, "abc", 3));
    EXPECT_FALSE(EndsWithCaseInsensitive(nullptr, 2, "abc", 3));
    EXPECT_TRUE(EndsWithCaseInsensitive("FILE.PNG", 8, ".png", 4));
    EXPECT_FALSE(EndsWith("FILE.PNG", 8, ".png", 4));
    EXPECT_TRUE(EndsWith("file.png", 8, ".png", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive("x", 1, "", 0));
    // strncmp rule: a NUL at the same place in both ends the comparison as equal.
    EXPECT_TRUE(EndsWith("ab\0X", 4, "b\0Y", 3));
    EXPECT_TRUE(EndsWith(CoreStringView("photo.jpg"), CoreStringView(".jpg")));
    EXPECT_TRUE(EndsWithCaseInsensitive(CoreStringView("photo.JPG"), CoreStringView(".jpg")));
}

TEST(StringComparison, OrderingComparisons)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t cmp;
        int32_t icmp;
    };
    const Case cases[] = {
        {"Apple", "apple", 'A' - 'a', 0},
        {"a", "B", 'a' - 'B', -1},
        {"abc", "abc", 0, 0},
        {"ab", "abc", -'c', -'c'},
        {"\xC4", "\xE4", 0xC4 - 0xE4, 0xC4 - 0xE4},  // bytes above 0x7F never fold
        {"\xFF", "a", 0xFF - 'a', 0xFF - 'a'},       // bytes compare unsigned
        {"[", "a", '[' - 'a', '[' - 'a'},
        {"[", "A", '[' - 'A', '[' - 'a'},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StrCmp(c.a, c.b), c.cmp) << c.a << " / " << c.b;
        EXPECT_EQ(StrICmp(c.a, c.b), c.icmp) << c.a << " / " << c.b;
    }
    EXPECT_EQ(StrNCmp("abcX", "abcY", 3), 0);
    EXPECT_EQ(StrNCmp("abcX", "abcY", 4), 'X' - 'Y');
    EXPECT_EQ(StrNCmp("ab", "ab", 100), 0);
    EXPECT_EQ(StrNICmp("x", "y", 0), 0);
    EXPECT_EQ(StrNICmp("ABCx", "abcY", 3), 0);
    EXPECT_EQ(StrNICmp("ABCx", "abcY", 4), 'x' - 'y');
}

TEST(StringComparison, Searches)
{
    const char* hello = "hello world";
    EXPECT_EQ(StrNStr(hello, "world", 10), nullptr);
    EXPECT_EQ(StrNStr(hello, "world", 11), hello + 6);
    EXPECT_EQ(StrNStr(hello, "", 0), hello);
    EXPECT_EQ(StrNStr("", "a", 5), nullptr);
    EXPECT_EQ(StrNStr("abc", "abcd", 100), nullptr);  // stops at the haystack's end, reads nothing past it
    const char* aab = "aab";
    EXPECT_EQ(StrNStr(aab, "ab", 3), aab + 1);

    const char* aaab = "aaab";
    EXPECT_EQ(StrIStr(aaab, "AAB"), aaab + 1);
    EXPECT_EQ(StrIStr(aaab, nullptr), aaab);
    EXPECT_EQ(StrIStr(aaab, ""), aaab);
    EXPECT_EQ(StrIStr("", "a"), nullptr);
    EXPECT_EQ(StrIStr("abc", "abcd"), nullptr);
    EXPECT_EQ(StrIStr("\xC4X", "\xE4x"), nullptr);
    EXPECT_EQ(StrStr(hello, "o w"), hello + 4);

    char* copy = StrDup(hello);
    EXPECT_STREQ(copy, hello);
    EXPECT_NE(copy, hello);
    std::free(copy);
}
