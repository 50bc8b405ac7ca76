// The method cache by class and name: hashing of the packed key, lookups cached with misses, growth at two
// thirds and clearing at reload.
#include "Runtime/Mono/ScriptMethodCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <xxhash.h>

namespace
{
int g_Lookups = 0;

// A stand-in search: a method handle made of the name's first byte, null for names starting with 'x'.
ManagedMethod* CountingLookup(ManagedClass*, const char* name)
{
    ++g_Lookups;
    return name[0] == 'x' ? nullptr : reinterpret_cast<ManagedMethod*>(static_cast<uintptr_t>(0x1000 + name[0]));
}

ManagedClass* ClassAt(uintptr_t address)
{
    return reinterpret_cast<ManagedClass*>(address);
}

class ScriptMethodCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Lookups = 0;
        m_Cache.SetLookup(&CountingLookup);
    }
    ScriptMethodCache m_Cache;
};

TEST_F(ScriptMethodCacheTest, KeysHashThePacked12BytesWithTheSeed)
{
    const char* name = "OnFire";
    EXPECT_EQ(XXH32(name, std::strlen(name), 0x8F37154B), ScriptMethodCache::HashName(name));
    unsigned char key[12];
    ManagedClass* klass = ClassAt(0x123456789ABCull);
    const uint32_t nameHash = ScriptMethodCache::HashName(name);
    std::memcpy(key, &klass, 8);
    std::memcpy(key + 8, &nameHash, 4);
    EXPECT_EQ(XXH32(key, sizeof(key), 0x8F37154B), ScriptMethodCache::HashKey(klass, nameHash));
    // Classes that agree in their low 32 bits are different keys.
    EXPECT_NE(ScriptMethodCache::HashKey(ClassAt(0x100000010ull), nameHash),
              ScriptMethodCache::HashKey(ClassAt(0x200000010ull), nameHash));
}

TEST_F(ScriptMethodCacheTest, LookupsAndMissesAreCachedPerClassAndName)
{
    EXPECT_EQ(0u, m_Cache.GetBucketCount());
    ManagedMethod* found = m_Cache.FindMethod(ClassAt(0x1000), "Fire");
    EXPECT_NE(nullptr, found);
    EXPECT_EQ(nullptr, m_Cache.FindMethod(ClassAt(0x1000), "xMissing"));
    EXPECT_EQ(2, g_Lookups);
    EXPECT_EQ(found, m_Cache.FindMethod(ClassAt(0x1000), "Fire"));
    EXPECT_EQ(nullptr, m_Cache.FindMethod(ClassAt(0x1000), "xMissing"));
    EXPECT_EQ(2, g_Lookups);
    // Same name, other class; names compare by their bytes.
    m_Cache.FindMethod(ClassAt(0x2000), "Fire");
    m_Cache.FindMethod(ClassAt(0x1000), "fire");
    EXPECT_EQ(4, g_Lookups);
    EXPECT_EQ(nullptr, m_Cache.FindMethod(ClassAt(0x1000), nullptr));
}

TEST_F(ScriptMethodCacheTest, GrowsAtTwoThirdsAndClearsToEmpty)
{
    for (int i = 0; i < 42; ++i)
        m_Cache.FindMethod(ClassAt(0x1000 + 16 * static_cast<uintptr_t>(i)), "Update");
    EXPECT_EQ(64u, m_Cache.GetBucketCount());
    EXPECT_EQ(42u, m_Cache.GetCount());
    EXPECT_EQ(0u, m_Cache.GetFree());
    m_Cache.FindMethod(ClassAt(0x9000), "Update");
    EXPECT_EQ(128u, m_Cache.GetBucketCount());
    EXPECT_EQ(43u, m_Cache.GetCount());
    EXPECT_EQ(128u * 2 / 3 - 43, m_Cache.GetFree());
    // Every entry survives the growth.
    const int before = g_Lookups;
    for (int i = 0; i < 42; ++i)
        m_Cache.FindMethod(ClassAt(0x1000 + 16 * static_cast<uintptr_t>(i)), "Update");
    EXPECT_EQ(before, g_Lookups);

    m_Cache.Clear();
    EXPECT_EQ(0u, m_Cache.GetBucketCount());
    EXPECT_EQ(0u, m_Cache.GetCount());
    m_Cache.FindMethod(ClassAt(0x1000), "Update");
    EXPECT_EQ(before + 1, g_Lookups);
}

TEST(ScriptMethodCacheGlobal, ClearingEmptiesTheProcessCache)
{
    ScriptMethodCache* cache = GetScriptMethodCache();
    ASSERT_NE(nullptr, cache);
    cache->SetLookup(&CountingLookup);
    cache->FindMethod(ClassAt(0x4000), "Awake");
    EXPECT_EQ(1u, cache->GetCount());
    ClearScriptMethodCache();
    EXPECT_EQ(0u, cache->GetCount());
    DestroyScriptMethodCache();
}
} // namespace
