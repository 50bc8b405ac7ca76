// The statistics record's word encoding: kilobyte words, class counts by persistent class id, the order of the
// groups, the round trip, and hostile input.
#include "Runtime/Profiler/ProfilerStats.h"

#include <gtest/gtest.h>

namespace
{
// A type registry of 10 types whose class id is 100 + the type index.
class ProfilerStatsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ProfilerStatsTypeLookup lookup;
        lookup.classIDForTypeIndex = [](int32_t index) { return 100 + index; };
        lookup.typeIndexForClassID = [](int32_t id) { return id >= 100 && id < 110 ? id - 100 : -1; };
        lookup.typeCount = [] { return 10; };
        SetProfilerStatsTypeLookup(lookup);
    }
    void TearDown() override { SetProfilerStatsTypeLookup(ProfilerStatsTypeLookup()); }

    static void Fill(ProfilerStats& stats)
    {
        uint32_t value = 1536;
        for (uint32_t& word : stats.memory.words)
            word = value++;
        for (uint32_t& word : stats.memory.moreWords)
            word = value++;
        for (uint32_t& word : stats.second)
            word = value++;
        stats.second[13] = 7; // a bool
        for (auto* group : {&stats.c1[0], &stats.c2[0], &stats.c3[0], &stats.c4[0], &stats.c5[0], &stats.c6[0],
                            &stats.c7[0], &stats.c8[0], &stats.c9[0], &stats.c10[0], &stats.c11[0]})
            *group = value++;
        stats.memory.classCounts.resize_initialized(4);
        stats.memory.classCounts[1] = 5;
        stats.memory.classCounts[3] = 9;
    }
};
} // namespace

TEST_F(ProfilerStatsTest, ByteCountsTravelInKilobytesAndClassCountsByClassID)
{
    ProfilerStats stats(kMemProfiler);
    stats.memory.words[0] = 1023; // K: below 1024 is 0
    stats.memory.words[15] = 1023; // plain
    stats.memory.words[16] = 1536; // K: 1
    stats.memory.classCounts.resize_initialized(3);
    dynamic_array<int32_t> words(kMemProfiler);
    stats.Serialize(words);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[15], 1023);
    EXPECT_EQ(words[16], 1);
    // All-zero counts: the size, then -1 at once.
    EXPECT_EQ(words[33], 3);
    EXPECT_EQ(words[34], -1);
    EXPECT_EQ(words.size(), 33u + 2 + 16 + 51 + 15 + 23 + 19 + 20 + 3 + 45 + 16 + 18 + 18 + 16);
}

TEST_F(ProfilerStatsTest, ARoundTripKeepsAllButTheLowKilobyteBitsAndTheUnsentWords)
{
    ProfilerStats stats(kMemProfiler);
    Fill(stats);
    dynamic_array<int32_t> words(kMemProfiler);
    stats.Serialize(words);
    // The class counts follow the 33 memory words: size 4, then (101, 5), (103, 9), -1.
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 33, words.begin() + 40), std::vector<int32_t>({4, 101, 5, 103, 9, -1, 1536 + 33}));

    ProfilerStats back(kMemProfiler);
    const int32_t* cursor = words.data();
    ASSERT_TRUE(back.Deserialize(cursor, words.data() + words.size()));
    EXPECT_EQ(cursor, words.data() + words.size());
    EXPECT_EQ(back.memory.words[0], 1024u);  // 1536 >> 10 << 10
    EXPECT_EQ(back.memory.words[15], stats.memory.words[15]);
    EXPECT_EQ(back.memory.classCounts.size(), 4u);
    EXPECT_EQ(back.memory.classCounts[1], 5);
    EXPECT_EQ(back.memory.classCounts[3], 9);
    EXPECT_EQ(back.second[13], 1u);
    EXPECT_EQ(back.second[30], stats.second[30]);
    EXPECT_EQ(back.second[26], stats.second[26] >> 10 << 10);
    EXPECT_EQ(back.c1[0], stats.c1[0]);
    EXPECT_EQ(back.c5[0], stats.c5[0]);
    EXPECT_EQ(back.c6[0], stats.c6[0]);
    EXPECT_EQ(back.c10[0], stats.c10[0]);
    EXPECT_EQ(back.c11[0], 0u); // not encoded
}

TEST_F(ProfilerStatsTest, DecodingSkipsUnknownClassesAndRefusesHostileCounts)
{
    ProfilerStats stats(kMemProfiler);
    dynamic_array<int32_t> words(kMemProfiler);
    stats.Serialize(words);
    struct Case
    {
        std::vector<int32_t> counts; // replaces {size, -1}
        bool accepted;
        size_t expectSize;
    };
    const Case cases[] = {
        {{2, 999, 4, 101, 6, -1}, true, 2},     // unknown id 999 skipped
        {{0, 105, 3, -1}, true, 6},             // grows with zeros up to the class's index
        {{11, -1}, false, 0},                   // more classes than the registry knows
        {{-1, -1}, false, 0},
        {{2, 101}, false, 0},                   // runs out inside a pair
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> input(words.begin(), words.begin() + 33);
        input.insert(input.end(), c.counts.begin(), c.counts.end());
        if (c.accepted)
            input.insert(input.end(), words.begin() + 35, words.end());
        ProfilerStats back(kMemProfiler);
        const int32_t* cursor = input.data();
        EXPECT_EQ(back.Deserialize(cursor, input.data() + input.size()), c.accepted);
        EXPECT_LE(cursor, input.data() + input.size());
        if (c.accepted)
        {
            EXPECT_EQ(back.memory.classCounts.size(), c.expectSize);
        }
    }
    // A record cut anywhere is refused without reading past its end.
    for (size_t length = 0; length < words.size(); length += 17)
    {
        ProfilerStats back(kMemProfiler);
        const int32_t* cursor = words.data();
        EXPECT_FALSE(back.Deserialize(cursor, words.data() + length)) << length;
    }
}

TEST(ProfilerStatsText, CStringsBecomeZeroPaddedWords)
{
    dynamic_array<int32_t> words(kMemProfiler);
    AppendCString(words, "abcd");
    AppendCString(words, "");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(words[0]), 0x64636261u);
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[2], 0);
}
