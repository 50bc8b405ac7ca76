#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

struct BinaryCase
{
    const char* a;
    const char* b;
    const char* expected;
};
struct UnaryCase
{
    const char* input;
    const char* expected;
};

TEST(PathNameUtility, AppendPathNameJoinsAtTheSeamOnly)
{
    const BinaryCase cases[] = {
        {"", "b", "b"},     {"a", "", "a"},       {"a", "b", "a/b"},  {"a/", "b", "a/b"},
        {"a", "/b", "a/b"}, {"a/", "/b", "a/b"}, {"a//", "/b", "a//b"}, {"/", "/", "/"},
    };
    for (const BinaryCase& c : cases)
        EXPECT_EQ(c.expected, S(AppendPathName(c.a, c.b))) << c.a << " + " << c.b;

    CoreString joined = AppendPathName("some/longer/folder/name", "file.txt");
    EXPECT_EQ(kMemString, joined.get_memory_label());
}

TEST(PathNameUtility, ComponentOperations)
{
    const UnaryCase deleteLast[] = {{"a/b/c", "a/b"}, {"a/b/c/", "a/b"}, {"a//b", "a"}, {"/a", "/"},
                                    {"//a//", "/"},   {"a", ""},         {"/", ""},     {"", ""}};
    for (const UnaryCase& c : deleteLast)
    {
        EXPECT_EQ(c.expected, S(DeleteLastPathNameComponent(c.input))) << c.input;
        EXPECT_EQ(c.expected, S(DeleteLastPathNameComponentAnySeparator(c.input))) << c.input;
    }

    const UnaryCase last[] = {{"a/b", "b"}, {"a/b/", ""}, {"a", "a"}};
    for (const UnaryCase& c : last)
    {
        EXPECT_EQ(c.expected, S(GetLastPathNameComponent(CoreString(c.input)))) << c.input;
        EXPECT_EQ(c.expected, S(GetLastPathNameComponent(c.input, static_cast<uint32_t>(std::strlen(c.input)))));
    }
    const char* path = "dir/file.txt/extra";
    EXPECT_EQ(path + 4, GetLastPathNameComponentPtr(path, 12)); // only the first 12 characters are scanned
    EXPECT_EQ(path, GetLastPathNameComponentPtr(path, 3));

    const UnaryCase strip[] = {{"/a", "a"}, {"/", "/"}, {"//a", "//a"}, {"a", "a"}};
    for (const UnaryCase& c : strip)
        EXPECT_EQ(c.expected, S(StripLeadingSlash(c.input))) << c.input;

    const UnaryCase deleteFirst[] = {{"a/b/c", "b/c"}, {"/a", "a"}, {"a/", ""}, {"a", ""}, {"", ""}};
    for (const UnaryCase& c : deleteFirst)
        EXPECT_EQ(c.expected, S(DeleteFirstPathNameComponent(c.input))) << c.input;

    const struct
    {
        const char* path;
        bool expected;
    } dots[] = {{"a/b", true}, {"a./b", true}, {"a/b/", true}, {"a/.b", false}, {".a", false}, {"../a", false}, {"", false}};
    for (const auto& c : dots)
        EXPECT_EQ(c.expected, IsPathWithoutDotComponents(c.path)) << c.path;

    EXPECT_TRUE(ContainsPathNameComponent("Assets/Editor/x", "editor"));
    EXPECT_FALSE(ContainsPathNameComponent("Assets/MyEditor", "editor"));
    EXPECT_FALSE(ContainsPathNameComponent("Assets/Editor", ""));
    EXPECT_FALSE(ContainsPathNameComponent("a/b/c", "a/b"));
}

TEST(PathNameUtility, ExtensionOperations)
{
    const UnaryCase get[] = {{"a/b.c", "c"}, {"a/b.tar.gz", "gz"}, {"a.b/c", ""}, {"a/b.", ""}, {".profile", "profile"}};
    for (const UnaryCase& c : get)
    {
        EXPECT_EQ(c.expected, S(GetPathNameExtension(c.input))) << c.input;
        EXPECT_STREQ(c.expected, GetPathNameExtensionPtr(c.input, static_cast<uint32_t>(std::strlen(c.input))));
    }

    const UnaryCase deleteExtension[] = {{"a/b.c", "a/b"}, {"a.b/c", "a.b/c"}, {".profile", ""}, {"a/.b", "a/"}, {"a/b.", "a/b"}};
    for (const UnaryCase& c : deleteExtension)
        EXPECT_EQ(c.expected, S(DeletePathNameExtension(c.input))) << c.input;

    const UnaryCase ensure[] = {{"file.PNG", "file.PNG"},     {"file", "file.png"}, {"file.jpg", "file.jpg.png"},
                                {"dir.x/file", "dir.x/file.png"}, {"", ""}};
    for (const UnaryCase& c : ensure)
        EXPECT_EQ(c.expected, S(EnsurePathNameExtension(c.input, "png"))) << c.input;

    EXPECT_EQ("a.b", S(AppendPathNameExtension("a", "b")));
    EXPECT_EQ(".b", S(AppendPathNameExtension("", "b")));
    EXPECT_EQ("a", S(AppendPathNameExtension("a", "")));
}

TEST(PathNameUtility, ReplacePrefixAndSeparators)
{
    EXPECT_EQ("/mnt/x/y", S(ReplacePathNamePrefix("C:\\data\\x\\y", "C:\\data", "/mnt")));
    // A path shorter than the old prefix loses everything it has.
    EXPECT_EQ("/mnt", S(ReplacePathNamePrefix("ab", "abcdef", "/mnt")));

    char text[] = "a\\b\\\\c";
    ConvertBackslashesToSlashes(text);
    EXPECT_STREQ("a/b//c", text);
    EXPECT_TRUE(IsPathSeparator('/'));
    EXPECT_FALSE(IsPathSeparator('\\'));
}

TEST(PathNameUtility, SkipPathPrefix)
{
    const struct
    {
        const char* path;
        bool atStart;
        const char* expected;
    } cases[] = {
        {"data//x", true, "x"}, {"datax", true, "x"}, {"other/x", true, "other/x"},
        {"/a/data/x", false, "x"}, {"/a/x", false, "a/x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, SkipPathPrefix(c.path, "data", 4, c.atStart)) << c.path;

    EXPECT_STREQ("x", SkipPathPrefixIgnoreCase("DATA/x", "data", 4, true));
    EXPECT_STREQ("x", SkipPathPrefixIgnoreCase("/a/DaTa/x", "data", 4, false));
    EXPECT_STREQ("DATA/x", SkipPathPrefix("DATA/x", "data", 4, true));
}

TEST(PathNameUtility, IsPathInFolder)
{
    const struct
    {
        const char* path;
        const char* folder;
        bool expected;
    } cases[] = {
        {"enemies/boss", "enemies", true},  {"Enemies/Boss", "ENEMIES/", true}, {"enemies", "enemies", true},
        {"enemies/", "enemies", true},      {"enemiesx/boss", "enemies", false}, {"enemies", "enemies/boss", false},
        {"anything/at/all", "", true},      {"a", "/", true},                    {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsPathInFolder(CoreString(c.path), CoreString(c.folder))) << c.path << " in " << c.folder;
}

TEST(PathNameUtility, SplitStringDropsEmptyRuns)
{
    const CoreStringSequence pieces = SplitString(",a,,b,", 6, ',');
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ("a", S(pieces[0]));
    EXPECT_EQ("b", S(pieces[1]));
    EXPECT_TRUE(SplitString("", 0, ',').empty());
    // Only the given length is read.
    EXPECT_EQ(1u, SplitString("ab,cd", 2, ',').size());
}
} // namespace
