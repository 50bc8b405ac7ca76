#include <gtest/gtest.h>

#include <string>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Caching/Cache.h"
#include "Runtime/Caching/CacheTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

class CacheTest : public CacheTestFolder
{
protected:
    void SetUp() override
    {
        CacheTestFolder::SetUp();
        m_Folder = RootFolder() + "/Game";
        std::filesystem::create_directories(m_Folder);
        m_Now = GetUnixTime();
    }
    void TearDown() override
    {
        for (Cache* cache : m_Caches)
            cache->Release();
        CacheTestFolder::TearDown();
    }

    Cache& Open(bool readIndex = true, int64_t quota = kUnlimitedCacheDiskSpace, bool readOnly = false)
    {
        Cache* cache = TOLVO_NEW(Cache, kMemDefault)(kMemDefault);
        cache->SetPath(CoreString(m_Folder.c_str()));
        cache->SetName(CoreString("Game"));
        cache->SetMaximumAvailableDiskSpace(quota);
        cache->SetReadOnly(readOnly);
        cache->Initialize(readIndex);
        EXPECT_TRUE(WaitUntilReady(*cache));
        m_Caches.push_back(cache);
        return *cache;
    }
    std::string Version(const std::string& bundle, const Hash128& hash, int32_t age, size_t bytes = 100)
    {
        return MakeVersion(m_Folder, bundle, hash, m_Now - age, bytes);
    }
    static std::vector<std::string> Order(Cache& cache)
    {
        std::vector<std::string> paths;
        for (const Cache::IndexEntry& entry : cache.GetIndexSnapshot())
            paths.push_back(entry.path.c_str());
        return paths;
    }

    std::string m_Folder;
    int32_t m_Now = 0;
    std::vector<Cache*> m_Caches;
};

TEST_F(CacheTest, IndexReadOrdersByLastUseExpiresOldVersionsAndWritesTheInformationFile)
{
    const std::string old = Version("a", MakeHash(1), 300);
    const std::string recent = Version("b", MakeHash(2), 100);
    const std::string middle = Version("c", MakeHash(3), 200);
    const std::string stampless = m_Folder + "/d/" + HashText(MakeHash(4));
    std::filesystem::create_directories(stampless);
    WriteText(stampless + "/__data", std::string(7, 'x'));
    const std::string expired = Version("e", MakeHash(5), kMaxCacheExpirationDelay + 1000);
    const std::string expiredInUse = Version("f", MakeHash(6), kMaxCacheExpirationDelay + 1000);
    LockHolderProcess otherPlayer;
    ASSERT_TRUE(otherPlayer.Start(expiredInUse + "/__lock", true));

    Cache& cache = Open();
    // Stamp 0 first; an expired version held by another player cannot go and stays counted.
    EXPECT_EQ((std::vector<std::string>{stampless, expiredInUse, old, middle, recent}), Order(cache));
    EXPECT_FALSE(Exists(expired));
    EXPECT_TRUE(Exists(expiredInUse));
    uint64_t total = 0;
    for (const Cache::IndexEntry& entry : cache.GetIndexSnapshot())
        total += entry.size;
    EXPECT_EQ(total, cache.GetUsedBytes());
    EXPECT_EQ(7u, cache.GetIndexSnapshot()[0].size);

    // No information file before: expiration now plus the delay, version 1, the oldest stamp.
    CacheInfo info;
    EXPECT_TRUE(ReadCacheInfo(CoreString(m_Folder.c_str()), nullptr, nullptr, &info));
    EXPECT_TRUE(info.complete);
    EXPECT_GE(info.expirationTime, m_Now + kMaxCacheExpirationDelay);
    EXPECT_EQ(0, info.oldestTimestamp);
    EXPECT_EQ(info.expirationTime, cache.GetExpirationTime());

    // The stored expiration survives reopening; only a new delay moves it.
    WriteCacheInfoFile(CoreString(m_Folder.c_str()), m_Now + 50, 0);
    Cache& reopened = Open(false);
    EXPECT_EQ(m_Now + 50, reopened.GetExpirationTime());
    reopened.SetExpirationDelay(1000);
    EXPECT_GE(reopened.GetExpirationTime(), m_Now + 1000);
    EXPECT_TRUE(ReadCacheInfo(CoreString(m_Folder.c_str()), nullptr, nullptr, &info));
    EXPECT_EQ(reopened.GetExpirationTime(), info.expirationTime);
}

TEST_F(CacheTest, ExpirationDelayIsCappedWithTheEngineMessage)
{
    LogTestCapture log;
    Cache& cache = Open(false);
    cache.SetExpirationDelay(200 * 24 * 3600);
    EXPECT_EQ(kMaxCacheExpirationDelay, cache.GetExpirationDelay());
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Cache expiration may not be higher then 12960000", log.Entries()[0].message);
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    cache.SetExpirationDelay(-10);
    EXPECT_EQ(-10, cache.GetExpirationDelay());
    EXPECT_LT(cache.GetExpirationTime(), m_Now + 1);
}

TEST_F(CacheTest, EvictionTakesLeastRecentlyUsedFirstAndSkipsWhatIsHeld)
{
    const std::string first = Version("a", MakeHash(1), 500);
    const std::string sameStampLater = Version("b", MakeHash(2), 500);
    const std::string heldHere = Version("c", MakeHash(3), 400);
    const std::string heldElsewhere = Version("d", MakeHash(4), 300);
    const std::string newest = Version("e", MakeHash(5), 100);
    Cache& cache = Open(true);
    const uint64_t size = cache.GetIndexSnapshot()[0].size;
    cache.SetMaximumAvailableDiskSpace(static_cast<int64_t>(cache.GetUsedBytes()));
    EXPECT_EQ(0u, cache.GetQuotaRoom());

    EXPECT_TRUE(cache.EnsureFreeSpace(0));
    EXPECT_EQ(5u, cache.GetIndexSnapshot().size());
    EXPECT_TRUE(cache.MarkBundleInUse(CoreString(heldHere.c_str())));
    LockHolderProcess otherPlayer;
    ASSERT_TRUE(otherPlayer.Start(heldElsewhere + "/__lock", true));

    // Equal stamps go in the order they entered the index.
    EXPECT_TRUE(cache.EnsureFreeSpace(size));
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(sameStampLater));
    EXPECT_TRUE(cache.EnsureFreeSpace(2 * size));
    EXPECT_FALSE(Exists(sameStampLater));
    // Both held versions are passed over; the newest goes; then nothing more can be freed.
    EXPECT_FALSE(cache.EnsureFreeSpace(4 * size));
    EXPECT_FALSE(Exists(newest));
    EXPECT_TRUE(Exists(heldHere));
    EXPECT_TRUE(Exists(heldElsewhere));
    EXPECT_EQ((std::vector<std::string>{heldHere, heldElsewhere}), Order(cache));
    EXPECT_EQ(2 * size, cache.GetUsedBytes());
    // Needs beyond 32 bits are not cut.
    EXPECT_FALSE(cache.EnsureFreeSpace(UINT64_C(1) << 40));
}

TEST_F(CacheTest, IndexUpdatesAndSixtyFourBitSizes)
{
    Cache& cache = Open(false);
    const CoreString a("/x/a"), b("/x/b");
    cache.AddEntry(a, UINT64_C(5) << 32);
    cache.AddEntry(b, 10);
    cache.AddEntry(a, 1);
    EXPECT_EQ((UINT64_C(5) << 32) + 11, cache.GetUsedBytes());
    cache.UpdateTimestamp(a, m_Now);
    EXPECT_EQ((std::vector<std::string>{"/x/b", "/x/a", "/x/a"}), Order(cache));
    cache.UpdateTimestamp(CoreString("/x/none"), m_Now);
    {
        Mutex::AutoLock lock(cache.GetLock());
        cache.RemoveEntry(b);
        cache.RemoveEntry(a);
    }
    EXPECT_EQ((std::vector<std::string>{"/x/a"}), Order(cache));
    EXPECT_EQ(UINT64_C(5) << 32, cache.GetUsedBytes());
    // Used bytes above the quota leave no room rather than a huge one.
    cache.SetMaximumAvailableDiskSpace(100);
    EXPECT_EQ(0u, cache.GetQuotaRoom());
    EXPECT_EQ(0u, cache.GetAvailableSpace());
}

TEST_F(CacheTest, InUseMarksAreSharedLocksAcrossProcesses)
{
    const std::string version = Version("a", MakeHash(1), 10);
    const CoreString folder(version.c_str());
    Cache& cache = Open(true);
    EXPECT_TRUE(cache.MarkBundleInUse(folder));
    EXPECT_TRUE(cache.MarkBundleInUse(folder));
    {
        // Another player may hold it too, nobody may take it exclusively.
        LockHolderProcess shared, exclusive;
        EXPECT_TRUE(shared.Start(version + "/__lock", true));
        EXPECT_FALSE(exclusive.Start(version + "/__lock", false));
        EXPECT_TRUE(cache.ReleaseBundleInUse(folder));
        // Still held by the other process: the lock file stays.
        EXPECT_TRUE(Exists(version + "/__lock"));
        EXPECT_FALSE(cache.ReleaseBundleInUse(folder));
    }
    EXPECT_TRUE(cache.MarkBundleInUse(folder));
    EXPECT_TRUE(cache.ReleaseBundleInUse(folder));
    EXPECT_FALSE(Exists(version + "/__lock"));

    // The lock file cannot be made (the version folder is a file): a failure, still recorded here.
    WriteText(m_Folder + "/plain", "x");
    EXPECT_FALSE(cache.MarkBundleInUse(CoreString((m_Folder + "/plain").c_str())));
    EXPECT_TRUE(cache.IsBundleInUse(CoreString((m_Folder + "/plain").c_str())));
}

TEST_F(CacheTest, ClearingSingleVersions)
{
    LogTestCapture log;
    const std::string a1 = Version("pack", MakeHash(1), 10);
    const std::string a2 = Version("pack", MakeHash(2), 10);
    const std::string a3 = Version("pack", MakeHash(3), 10);
    const std::string nested = Version("pack/inner", MakeHash(4), 10);
    Cache& cache = Open(true);

    // Held by another player: a warning with the engine's text, nothing deleted.
    {
        LockHolderProcess otherPlayer;
        ASSERT_TRUE(otherPlayer.Start(a1 + "/__lock", true));
        EXPECT_FALSE(cache.ClearCachedVersion(CoreString("pack.bundle"), MakeHash(1)));
        EXPECT_TRUE(Exists(a1));
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_EQ("AssetBundle 'pack.bundle' with hash '" + HashText(MakeHash(1)) + "' is still in use. ",
                  log.Entries().back().message);
        EXPECT_EQ(kLogModeWarning, log.Entries().back().mode);
        // ClearCachedVersions stops at it; versions listed before it are gone, those after it stay.
        EXPECT_FALSE(cache.ClearCachedVersions(CoreString("pack"), MakeHash(9), false));
        EXPECT_TRUE(Exists(a1));
        EXPECT_TRUE(Exists(a2));
    }
    EXPECT_TRUE(cache.ClearCachedVersion(CoreString("pack"), MakeHash(1)));
    EXPECT_FALSE(Exists(a1));
    EXPECT_TRUE(cache.ClearCachedVersion(CoreString("pack"), MakeHash(1)));
    EXPECT_TRUE(cache.ClearCachedVersions(CoreString("pack"), MakeHash(3), true));
    EXPECT_FALSE(Exists(a2));
    EXPECT_TRUE(Exists(a3));
    // Another bundle's folder inside this one's is no version of it.
    EXPECT_TRUE(Exists(nested));
    EXPECT_EQ((std::vector<std::string>{a3, nested}), Order(cache));

    // Names that would leave the cache: refused with an error, nothing touched.
    const size_t before = log.Entries().size();
    EXPECT_FALSE(cache.ClearCachedVersion(CoreString("../Game/pack"), MakeHash(3)));
    EXPECT_FALSE(cache.ClearCachedVersions(CoreString("../../"), MakeHash(3), false));
    EXPECT_TRUE(Exists(a3));
    ASSERT_EQ(before + 2, log.Entries().size());
    EXPECT_EQ(kLogModeError, log.Entries()[before].mode);

    // A version that cannot be deleted reports false and keeps its index entry.
    std::string deep = a3;
    for (uint32_t i = 0; i < kMaxCacheFolderDepth + 1; ++i)
        deep += "/d";
    std::filesystem::create_directories(deep);
    EXPECT_FALSE(cache.ClearCachedVersion(CoreString("pack"), MakeHash(3)));
    EXPECT_EQ((std::vector<std::string>{a3, nested}), Order(cache));
}

TEST_F(CacheTest, ClearingTheWholeCache)
{
    const std::string held = Version("a", MakeHash(1), 300);
    const std::string recent = Version("b", MakeHash(2), -100); // stamped in the future: not before now
    std::filesystem::create_directories(Path("outside"));
    WriteText(Path("outside/keep"), "x");
    std::filesystem::create_directory_symlink(Path("outside"), m_Folder + "/escape");
    Cache& cache = Open(true);

    // Expiry by age leaves what is in use, whatever the read-only flag.
    Cache& readOnly = Open(true, kUnlimitedCacheDiskSpace, true);
    EXPECT_TRUE(cache.MarkBundleInUse(CoreString(held.c_str())));
    EXPECT_TRUE(readOnly.ClearCacheWithExpiration(0));
    EXPECT_TRUE(Exists(held));
    EXPECT_TRUE(readOnly.ClearCache());
    EXPECT_TRUE(readOnly.ClearCachedVersion(CoreString("b"), MakeHash(2)));
    EXPECT_TRUE(Exists(recent));

    EXPECT_FALSE(cache.ClearCache());
    EXPECT_TRUE(Exists(held));
    EXPECT_TRUE(cache.ReleaseBundleInUse(CoreString(held.c_str())));
    EXPECT_TRUE(cache.ClearCacheWithExpiration(0));
    EXPECT_FALSE(Exists(held));
    EXPECT_TRUE(Exists(recent));

    {
        LockHolderProcess otherPlayer;
        ASSERT_TRUE(otherPlayer.Start(recent + "/__lock", true));
        EXPECT_FALSE(cache.ClearCache());
        EXPECT_TRUE(Exists(recent));
    }
    EXPECT_TRUE(cache.ClearCache());
    EXPECT_FALSE(Exists(recent));
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder));
    EXPECT_TRUE(cache.GetIndexSnapshot().empty());
    EXPECT_EQ(0u, cache.GetUsedBytes());
    EXPECT_EQ("x", ReadText(Path("outside/keep")));
}

TEST_F(CacheTest, CachedVersionsAreSortedWithoutDuplicates)
{
    Hash128 low = MakeHash(0, 1), high = MakeHash(1, 0), middle = MakeHash(0, 2);
    Version("pack", high, 10);
    Version("pack", low, 10);
    std::filesystem::create_directories(m_Folder + "/pack/not-a-version");
    Cache& cache = Open(false);
    std::vector<Hash128> hashes = {middle};
    cache.GetCachedVersions(CoreString("pack.bundle"), hashes);
    cache.GetCachedVersions(CoreString("pack"), hashes);
    EXPECT_EQ((std::vector<Hash128>{low, middle, high}), hashes);
}

TEST_F(CacheTest, IndexReadStopsWhenTheCacheGoesOrIsCleared)
{
    for (int i = 0; i < 200; ++i)
        Version("bundle" + std::to_string(i), MakeHash(1), 10, 1);
    for (int run = 0; run < 2; ++run)
    {
        Cache* cache = TOLVO_NEW(Cache, kMemDefault)(kMemDefault);
        cache->SetPath(CoreString(m_Folder.c_str()));
        cache->SetMaximumAvailableDiskSpace(kUnlimitedCacheDiskSpace);
        cache->Initialize(true);
        if (run == 1)
        {
            // Clearing waits for the index read to end, then empties everything.
            EXPECT_TRUE(cache->ClearCache());
            EXPECT_TRUE(cache->IsReady());
            EXPECT_TRUE(cache->GetIndexSnapshot().empty());
            EXPECT_EQ(0u, cache->GetUsedBytes());
        }
        // Released while (possibly) still reading: the walk ends and the thread is joined.
        cache->Release();
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder));
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder));
}

TEST_F(CacheTest, VersionsBehindLinksAreNotFound)
{
    const std::string outside = MakeVersion(Path("outside"), "pack", MakeHash(1), m_Now, 5);
    std::filesystem::create_directories(m_Folder + "/pack");
    std::filesystem::create_directory_symlink(outside, m_Folder + "/pack/" + HashText(MakeHash(1)));
    std::filesystem::create_directory_symlink(Path("outside/pack"), m_Folder + "/linkedpack");
    Cache& cache = Open(false);
    CoreString path;
    CoreStringSequence files;
    const CoreString key = GetCachedVersionRelativePath(CoreString(), CoreString("pack"), MakeHash(1));
    EXPECT_FALSE(cache.ReadCachedVersion(key, path, &files));
    EXPECT_STREQ((m_Folder + "/pack/" + HashText(MakeHash(1))).c_str(), path.c_str());
    EXPECT_FALSE(cache.ReadCachedVersion(
        GetCachedVersionRelativePath(CoreString(), CoreString("linkedpack"), MakeHash(1)), path, &files));
    const std::string real = Version("real", MakeHash(1), 10);
    EXPECT_TRUE(cache.ReadCachedVersion(GetCachedVersionRelativePath(CoreString(), CoreString("real"), MakeHash(1)),
                                        path, &files));
}
