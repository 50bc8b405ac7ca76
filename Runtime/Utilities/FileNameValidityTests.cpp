#include "Runtime/Utilities/FileNameValidity.h"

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

TEST(FileNameValidity, ValidateFileNameTable)
{
    const struct
    {
        const char* name;
        FileNameValidity expected;
    } cases[] = {
        {"file.txt", kFileNameValid},     {"", kFileNameValid},
        {"a/b", kFileNameInvalidName},    {"a\\b", kFileNameInvalidName},
        {"con.txt", kFileNameInvalidName}, {"nul.tar.gz", kFileNameInvalidName},
        {"prn.x", kFileNameInvalidName},  {"com0.x", kFileNameInvalidName},
        {"lpt9.y", kFileNameInvalidName}, {"CON.txt", kFileNameValid},
        {"con", kFileNameValid},          {"aux.txt", kFileNameValid},
        {"com10.x", kFileNameValid},      {"lpt.x", kFileNameValid},
        {"abc.", kFileNameInvalidName},   {"abc ", kFileNameInvalidName},
        {" abc", kFileNameInvalidCharacter}, {"a?b", kFileNameInvalidCharacter},
        {"a:b", kFileNameInvalidCharacter},  {"a\"b", kFileNameInvalidCharacter},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, ValidateFileName(c.name)) << '"' << c.name << '"';
        EXPECT_EQ(c.expected == kFileNameValid, IsValidFileName(c.name)) << c.name;
    }

    for (const char* p = GetInvalidFileNameChars(); *p != '\0'; ++p)
        EXPECT_FALSE(IsValidFileNameChar(*p)) << *p;
    EXPECT_EQ(9u, std::strlen(GetInvalidFileNameChars()));
    EXPECT_TRUE(IsValidFileNameChar(' '));
    EXPECT_TRUE(IsValidFileNameChar('-'));
    EXPECT_TRUE(IsValidFileNameChar('_'));
}

TEST(FileNameValidity, MakeValidFileNameRepairsOrGivesUp)
{
    const Case cases[] = {{"   My:Game?", "My_Game_"}, {"abc.", "abc_"}, {"abc ", "abc_"}, {"con.txt", ""},
                          {"   ", ""},                 {"a<b>c|d*e", "a_b_c_d_e"}, {"fine.txt", "fine.txt"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, S(MakeValidFileName(c.input))) << '"' << c.input << '"';

    // A repaired name keeps the input's label.
    const CoreString input("a long name with: a colon", kMemTempAlloc);
    EXPECT_EQ(kMemTempAlloc, MakeValidFileName(input).get_memory_label());
}

TEST(FileNameValidity, MakeFileNameFromUrlTable)
{
    const Case cases[] = {
        {"Dir/Sub%2FFile.TXT?v=2", "dir-sub-file_2etxt"},
        {"a%41b", "aab"},
        {"a%2", "a_252"},
        {"50%", "50_25"},
        {"x//y", "x-y"},
        {"", ""},
        {"\xE9", "_e9"},
        {"http://Host/A b", "http_3a-host-a b"},
        {"%zz", "_00"}, // non-hex digits count as 0, and byte 0 is escaped
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.expected), S(MakeFileNameFromUrl(c.input))) << c.input;
}

TEST(FileNameValidity, UnescapeFileNameTable)
{
    const Case cases[] = {{"a_2eb", "a.b"}, {"x_zz", "x "}, {"end_", "end "}, {"plain", "plain"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, S(UnescapeFileName(c.input))) << c.input;

    // The escapes the URL conversion writes decode back to the bytes they stand for.
    EXPECT_EQ("dir-sub-file.txt", S(UnescapeFileName(MakeFileNameFromUrl("Dir/Sub/File.TXT"))));
}
} // namespace
