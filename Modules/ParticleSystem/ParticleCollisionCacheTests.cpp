// ParticleCollisionCache: cells four times taller than wide, direction codes, replacement and growth.
#include "Modules/ParticleSystem/ParticleCollisionCache.h"

#include <gtest/gtest.h>

#include "Runtime/Utilities/CityHash.h"

namespace
{
constexpr float kCell = 2.0f;

struct Found
{
    bool hit;
    Vector3f first;
    Vector3f second;
    int32_t firstInt;
    int32_t secondInt;
};

Found Lookup(const ParticleCollisionCache& cache, const Vector3f& start, const Vector3f& direction)
{
    Found f{};
    f.hit = cache.Find(start, direction, &f.first, &f.second, &f.firstInt, &f.secondInt, kCell);
    return f;
}
} // namespace

TEST(ParticleCollisionCache, DirectionCodes)
{
    struct Case
    {
        Vector3f direction;
        uint32_t code;
    };
    const Case cases[] = {
        {{1, 0.5f, 0}, 0}, {{2, -1, 0}, 0}, {{-1, 0, 0}, 1}, {{1, 1, 0}, 0},  {{-1, 1, 0}, 1},
        {{0, 1, 1}, 2},    {{0.5f, -1, 1}, 3}, {{0, 0, 1}, 4}, {{0, 0.5f, -1}, 5}, {{0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, ParticleCollisionCache::DirectionCode(c.direction))
            << c.direction.x << "," << c.direction.y << "," << c.direction.z;
}

TEST(ParticleCollisionCache, CellsAreFourTimesTallerThanWide)
{
    EXPECT_EQ(ParticleCollisionCache::CellHash({0, 3.9f * kCell, 0}, kCell),
              ParticleCollisionCache::CellHash({0, 0.1f * kCell, 0}, kCell));
    EXPECT_NE(ParticleCollisionCache::CellHash({0.9f * kCell, 0, 0}, kCell),
              ParticleCollisionCache::CellHash({1.1f * kCell, 0, 0}, kCell));
    EXPECT_NE(ParticleCollisionCache::CellHash({0, 0, -0.5f}, kCell), ParticleCollisionCache::CellHash({0, 0, 0.5f}, kCell));
    const float cell[3] = {1.0f, 0.0f, -1.0f};
    EXPECT_EQ(CityHash64(cell, 12), ParticleCollisionCache::CellHash({2.5f, 7.9f, -0.1f}, kCell));
}

TEST(ParticleCollisionCache, SharesEntriesWithinACellAndDirectionAndReplaces)
{
    ParticleCollisionCache cache;
    EXPECT_EQ(0u, cache.bucket_count());
    EXPECT_EQ(kMemHashMap, cache.get_memory_label());
    EXPECT_FALSE(Lookup(cache, {0.5f, 0.5f, 0.5f}, {1, 0, 0}).hit);

    EXPECT_TRUE(cache.Insert({0.5f, 0.5f, 0.5f}, {1, 0.5f, 0}, {1, 2, 3}, {4, 5, 6}, 7, 8, kCell));
    EXPECT_EQ(64u, cache.bucket_count());
    const Found shared = Lookup(cache, {1.5f, 7.0f, 1.0f}, {2, -1, 0});
    ASSERT_TRUE(shared.hit);
    EXPECT_EQ(3.0f, shared.first.z);
    EXPECT_EQ(6.0f, shared.second.z);
    EXPECT_EQ(7, shared.firstInt);
    EXPECT_EQ(8, shared.secondInt);
    EXPECT_FALSE(Lookup(cache, {0.5f, 0.5f, 0.5f}, {-1, 0, 0}).hit);

    cache.Insert({0.5f, 0.5f, 0.5f}, {1, 0, 0}, {9, 9, 9}, {9, 9, 9}, 10, 11, kCell);
    EXPECT_EQ(1u, cache.size());
    EXPECT_EQ(10, Lookup(cache, {0.5f, 0.5f, 0.5f}, {1, 0, 0}).firstInt);
}

TEST(ParticleCollisionCache, GrowsAndKeepsEveryEntry)
{
    ParticleCollisionCache cache;
    for (int i = 0; i < 300; ++i)
        cache.Insert({i * kCell, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, i, -i, kCell);
    EXPECT_EQ(300u, cache.size());
    EXPECT_EQ(512u, cache.bucket_count());
    EXPECT_EQ(512u * 2 / 3 - 300, cache.free_count());
    for (int i = 0; i < 300; ++i)
    {
        const Found f = Lookup(cache, {i * kCell + 0.5f, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(f.hit) << i;
        EXPECT_EQ(i, f.firstInt);
        EXPECT_EQ(-i, f.secondInt);
    }
}
