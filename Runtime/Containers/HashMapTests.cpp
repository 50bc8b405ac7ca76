#include "Runtime/Containers/HashMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

typedef HashMap<int32_t, int32_t> IntMap;

TEST(HashMap, IntegerHashOfKnownKeys)
{
    EXPECT_EQ(HashMapIntegerHash(0), 0x6B4ED927u);
    EXPECT_EQ(HashMapStoredHash(HashMapIntegerHash(0)), 0x6B4ED924u);
    EXPECT_EQ(HashMapIntegerHash(1), 0xB48681B6u);
    EXPECT_EQ(HashMapStoredHash(HashMapIntegerHash(1)), 0xB48681B4u);
}

TEST(HashMap, EmptyMapSharesTheEmptyWordAndFindsNothing)
{
    IntMap map(kMemString);
    EXPECT_TRUE(map.uses_shared_empty_block());
    EXPECT_EQ(map.mask(), 0u);
    EXPECT_EQ(map.bucket_count(), 0u);
    EXPECT_EQ(map.find(0), map.end());
    EXPECT_EQ(map.begin(), map.end());
    EXPECT_EQ(map.get_memory_label(), kMemString);
    EXPECT_EQ(kHashMapEmptyWord, 0xFFFFFFFFu);
}

TEST(HashMap, FirstInsertionAllocates64BucketsAndLeaves41Free)
{
    IntMap map;
    auto result = map.insert(5);
    EXPECT_TRUE(result.second);
    EXPECT_EQ(result.first->second, 0);
    EXPECT_EQ(map.bucket_count(), 64u);
    EXPECT_EQ(map.mask(), 63u * 4);
    EXPECT_EQ(map.free_count(), 41u);
    EXPECT_EQ(map.size(), 1u);
    // Inserting a present key returns its bucket and changes nothing.
    result.first->second = 77;
    auto again = map.insert(5);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 77);
    EXPECT_EQ(map.free_count(), 41u);
}

TEST(HashMap, The43rdInsertionGrowsTo128Buckets)
{
    IntMap map;
    for (int32_t key = 0; key < 42; ++key)
        map[key] = key * 3;
    EXPECT_EQ(map.bucket_count(), 64u);
    EXPECT_EQ(map.free_count(), 0u);
    map[42] = 126;
    EXPECT_EQ(map.bucket_count(), 128u);
    EXPECT_EQ(map.free_count(), 85u - 42u - 1u);
    for (int32_t key = 0; key <= 42; ++key)
    {
        auto found = map.find(key);
        ASSERT_NE(found, map.end()) << key;
        EXPECT_EQ(found->second, key * 3);
    }
}

TEST(HashMap, InsertAfterEraseReusesTheDeletedBucketOnThePath)
{
    IntMap map;
    map[1] = 10;
    map[2] = 20;
    const uint32_t freeBefore = map.free_count();
    auto erased = map.find(1);
    IntMap::Bucket* erasedBucket = erased.bucket();
    map.erase(erased);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(erasedBucket->hash, kHashMapDeletedBucket);
    EXPECT_EQ(map.free_count(), freeBefore);
    EXPECT_EQ(map.find(1), map.end());

    // Key 1 again: its probe path meets its own deleted home bucket first.
    auto reinserted = map.insert(1);
    EXPECT_TRUE(reinserted.second);
    EXPECT_EQ(reinserted.first.bucket(), erasedBucket);
    EXPECT_EQ(reinserted.first->second, 0);
    EXPECT_EQ(map.free_count(), freeBefore);
}

TEST(HashMap, InsertEraseChurnAtASteadySizeKeepsTheTableSize)
{
    // Fresh keys each round, as loading and unloading a file does: the deleted buckets fill the free ones, and
    // the rebuild that follows drops them at the same size instead of doubling every time.
    IntMap map;
    int32_t next = 0;
    for (int round = 0; round < 200; ++round)
    {
        for (int i = 0; i < 30; ++i)
            map[next + i] = i;
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(map.erase(next + i));
        next += 30;
    }
    // 6000 keys went through; at most one doubling while a round's 30 live keys met a full table.
    EXPECT_EQ(map.size(), 0u);
    EXPECT_LE(map.bucket_count(), 128u);
    map[7] = 70;
    EXPECT_EQ(map.find(7)->second, 70);

    // A table mostly live still doubles when it runs out of free buckets.
    IntMap full;
    for (int32_t key = 0; key < 42; ++key)
        full[key] = key;
    full.erase(0);
    full[100] = 1;
    EXPECT_EQ(full.bucket_count(), 128u);
    for (int32_t key = 1; key < 42; ++key)
        EXPECT_EQ(full.find(key)->second, key);
}

TEST(HashMap, KeysSharingAStoredHashAreToldApartByKey)
{
    // Find two keys whose hashes differ only in the two lowest bits.
    std::map<uint32_t, int32_t> seen;
    int32_t a = -1, b = -1;
    for (int32_t key = 0; key < 2000000 && a < 0; ++key)
    {
        const uint32_t stored = HashMapStoredHash(HashMapIntegerHash(static_cast<uint32_t>(key)));
        auto it = seen.find(stored);
        if (it != seen.end())
        {
            a = it->second;
            b = key;
        }
        else if (seen.size() < 200000)
        {
            seen[stored] = key;
        }
    }
    ASSERT_GE(a, 0) << "no colliding pair found in the searched range";
    IntMap map;
    map[a] = 1;
    map[b] = 2;
    EXPECT_EQ(map.find(a)->second, 1);
    EXPECT_EQ(map.find(b)->second, 2);
    EXPECT_EQ(map.find(a)->hash, map.find(b)->hash);
}

TEST(HashMap, MatchesAReferenceMapUnderMixedOperations)
{
    IntMap map;
    std::map<int32_t, int32_t> reference;
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; ++step)
    {
        const int32_t key = static_cast<int32_t>(random() % 3000) - 1500;
        if (random() % 3 == 0)
        {
            EXPECT_EQ(map.erase(key), reference.erase(key) == 1);
        }
        else
        {
            map[key] = step;
            reference[key] = step;
        }
        // Load never passes two thirds of the buckets, deleted buckets included.
        ASSERT_LE(map.size(), map.bucket_count() * 2 / 3);
    }
    EXPECT_EQ(map.size(), reference.size());
    size_t visited = 0;
    for (auto& bucket : map)
    {
        ++visited;
        ASSERT_EQ(reference.at(bucket.first), bucket.second);
    }
    EXPECT_EQ(visited, reference.size());
    map.clear();
    EXPECT_TRUE(map.uses_shared_empty_block());
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.find(0), map.end());
}

TEST(HashMapReserve, SizesOnceForTheCountAndKeepsEntries)
{
    HashMap<int32_t, int32_t> map;
    map[7] = 70;
    map.reserve(1000);
    EXPECT_EQ(map.bucket_count(), 4096u); // next power of two of 3000
    const uint32_t buckets = map.bucket_count();
    for (int32_t i = 0; i < 1000; ++i)
        map[i * 2 + 100] = i;
    EXPECT_EQ(map.bucket_count(), buckets);
    EXPECT_EQ(map.find(7)->second, 70);
    map.reserve(10); // already larger: unchanged
    EXPECT_EQ(map.bucket_count(), buckets);
}

TEST(HashMapReserve, ReserveFreeEndsAtTheTableInsertionsWouldReachInOneRebuild)
{
    // Empty: 64 buckets, doubled until the batch fits at two-thirds load.
    HashMap<int32_t, int32_t> map;
    map.reserve_free(1000);
    EXPECT_EQ(map.bucket_count(), 2048u);
    EXPECT_GE(map.free_count(), 1000u);
    const uint32_t buckets = map.bucket_count();
    for (int32_t i = 0; i < 1000; ++i)
        map[i] = i;
    EXPECT_EQ(map.bucket_count(), buckets);
    map.reserve_free(map.free_count()); // room already: nothing is rebuilt
    EXPECT_EQ(map.bucket_count(), buckets);

    // Mostly deleted marks: the rebuild drops them at the same size when that leaves room, as growth would.
    for (int32_t i = 0; i < 990; ++i)
        map.erase(i);
    map.reserve_free(map.free_count() + 1);
    EXPECT_EQ(map.bucket_count(), buckets);
    EXPECT_EQ(map.free_count(), buckets * 2 / 3 - 10);
    for (int32_t i = 990; i < 1000; ++i)
        EXPECT_EQ(map.find(i)->second, i);
    // More than a purge gives: doubled as often as needed.
    map.reserve_free(5000);
    EXPECT_EQ(map.bucket_count(), 8192u);
    EXPECT_EQ(map.size(), 10u);
}
