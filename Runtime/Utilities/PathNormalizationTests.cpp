#include "Runtime/Utilities/PathNormalization.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

struct Case
{
    const char* input;
    const char* expected;
};

TEST(PathNormalization, StripPathNameRootTable)
{
    const Case cases[] = {
        {"\\\\?\\C:\\dir\\f", "/dir/f"},
        {"\\\\?\\UNC\\server\\share\\dir", "/dir"},
        {"//./pipe/name", "/name"},
        {"//./C:/rest", "/rest"},
        {"//server/share/dir", "/dir"},
        {"//server/share", "/share"},
        {"C:/x", "/x"},
        {"C:", ""},
        {"/usr/x", "/usr/x"},
        {"//?/", ""},
        {"/", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, S(StripPathNameRoot(c.input))) << c.input;
}

TEST(PathNormalization, SimplifyPathNameTable)
{
    const Case keepRoot[] = {{"/a/b/../c", "/a/c"}, {"a/./b/", "a/b/"}, {"a//b", "a/b"}, {"../a", "../a"},
                             {"/../a", "/../a"},     {"a/../../b", "../b"}, {"/", ""},  {"/.", ""},
                             {"a/..", ""},           {"a\\b\\..\\c", "a/c"}, {"../../a", "../../a"}, {"", ""}};
    for (const Case& c : keepRoot)
        EXPECT_EQ(c.expected, S(SimplifyPathName(c.input, false))) << c.input;

    const Case forceRelative[] = {{"/a/b", "a/b"}, {"/../a", "a"}, {"a/../../b", "b"}, {"../../a", "a"}};
    for (const Case& c : forceRelative)
        EXPECT_EQ(c.expected, S(SimplifyPathName(c.input, true))) << c.input;
}

TEST(PathNormalization, NormalizePathNameCombinesBoth)
{
    EXPECT_EQ("/dir/f", S(NormalizePathName("\\\\?\\C:\\dir\\.\\x\\..\\f", false)));
    EXPECT_EQ("dir/f", S(NormalizePathName("C:\\dir\\\\f", true)));
}
} // namespace
