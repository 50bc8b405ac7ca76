#include "Runtime/Utilities/GUID.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "Runtime/Utilities/EngineVersionText.h"

namespace
{
std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

TEST(GUID, TextFormWritesNibblesLeastSignificantFirst)
{
    GUID guid;
    EXPECT_EQ(std::string(32, '0'), S(GUIDToString(guid)));
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", S(GUIDToDashedString(guid)));

    guid.data[0] = 0xAB;
    EXPECT_EQ("ba" + std::string(30, '0'), S(GUIDToString(guid)));

    guid.data[0] = 0x12345678;
    guid.data[1] = 0x9ABCDEF0;
    guid.data[2] = 0x0F1E2D3C;
    guid.data[3] = 0xFFFFFFFF;
    const std::string text = "876543210fedcba9c3d2e1f0ffffffff";
    EXPECT_EQ(text, S(GUIDToString(guid)));
    EXPECT_EQ("87654321-0fed-cba9-c3d2-e1f0ffffffff", S(GUIDToDashedString(guid)));
    EXPECT_EQ(guid, StringToGUID(text.c_str()));
    EXPECT_EQ(kMemString, GUIDToString(guid).get_memory_label());

    char buffer[33];
    std::memset(buffer, '#', sizeof(buffer));
    GUIDToString(guid, buffer);
    EXPECT_EQ('#', buffer[32]); // no terminator written
    EXPECT_EQ(text, std::string(buffer, 32));
}

TEST(GUID, ParsingRejectsWrongLengthsAndCharacters)
{
    const std::string valid = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(StringToGUID(valid.c_str()).IsValid());
    const std::string rejected[] = {
        valid.substr(0, 31), valid + "0", "", "0123456789abcdeg0123456789abcdef", "0123456789abcde 0123456789abcdef",
        "0123456789abcde\xE9" "0123456789abcdef",
    };
    for (const std::string& text : rejected)
    {
        EXPECT_FALSE(StringToGUID(text.c_str()).IsValid()) << text;
        EXPECT_FALSE(StringToGUID(CoreString(text.c_str())).IsValid()) << text;
    }
    EXPECT_FALSE(StringToGUID(nullptr).IsValid());
    // The length form reads only the given characters.
    EXPECT_TRUE(StringToGUID((valid + "zz").c_str(), 32).IsValid());

    const GUID upper = StringToGUID("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(StringToGUID(valid.c_str()), upper);
    EXPECT_EQ(valid, S(GUIDToString(upper)));
}

TEST(GUID, OrderFollowsTheText)
{
    GUID a, b;
    a.data[0] = 0x10; // text "01..."
    b.data[0] = 0x01; // text "10..."
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a < a);
}

TEST(GUID, GeneratedGUIDsAreVersion4AndDistinct)
{
    // Generation must leave the process-wide rand() sequence alone.
    std::srand(1234);
    const int expectedFirst = std::rand();
    std::srand(1234);

    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        const std::string text = S(GUIDToString(GenerateGUID()));
        ASSERT_EQ(32u, text.size());
        EXPECT_EQ('4', text[13]) << text;
        EXPECT_NE(std::string::npos, std::string("89ab").find(text[17])) << text;
        EXPECT_TRUE(seen.insert(text).second) << text;
        EXPECT_EQ(GUIDToString(StringToGUID(text.c_str())), CoreString(text.c_str()));
    }
    EXPECT_EQ(expectedFirst, std::rand());
}

TEST(EngineVersionText, FormsAgree)
{
    EXPECT_STREQ("2018.4.0f1 (000000000000)", GetEngineVersionWithRevision());
    EXPECT_STREQ("2018.4.0f1_000000000000", GetEngineVersionRevisionTag());
    EXPECT_STREQ("2018.4/release", GetEngineBranchName());
    EXPECT_EQ(0u, GetEngineRevisionNumber());
    EXPECT_GE(GetEngineBuildTime(), 0);
}
} // namespace
