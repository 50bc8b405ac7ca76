#include <gtest/gtest.h>

#include <string>

#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Caching/CachingScriptingChecks.h"
#include "Runtime/Caching/CacheTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/ApplicationPaths.h"

class CachingManagerTest : public CacheTestFolder
{
protected:
    void SetUp() override
    {
        CacheTestFolder::SetUp();
        DestroyCachingManager();
        SetDefaultCacheNameFunction(&GetDefaultCacheName);
        SetApplicationCompanyAndProductName(CoreString("Acme"), CoreString("Game"));
        m_Now = GetUnixTime();
    }
    void TearDown() override
    {
        DestroyCachingManager();
        SetDefaultCacheNameFunction(nullptr);
        SetApplicationCompanyAndProductName(CoreString(), CoreString());
        CacheTestFolder::TearDown();
    }
    CachingManager& Manager()
    {
        CachingManager& manager = GetCachingManager();
        for (int i = 0; i < manager.GetCacheCount(); ++i)
            EXPECT_TRUE(WaitUntilReady(*manager.GetCacheAt(i)));
        return manager;
    }
    // A cache folder outside the root, added to the list.
    Cache* Add(const std::string& name, bool readOnly = false)
    {
        std::filesystem::create_directories(Path(name));
        CachingManager& manager = GetCachingManager();
        Cache* cache = manager.FindCacheByHandle(manager.AddCache(CorePath(name), readOnly));
        EXPECT_NE(nullptr, cache);
        EXPECT_TRUE(WaitUntilReady(*cache));
        return cache;
    }
    static std::string Names(CachingManager& manager)
    {
        std::string names;
        for (int i = 0; i < manager.GetCacheCount(); ++i)
            names += std::string(manager.GetCacheAt(i)->GetName().c_str()) + " ";
        return names;
    }

    int32_t m_Now = 0;
};

TEST_F(CachingManagerTest, DefaultCacheLivesInsideTheCachingRoot)
{
    CachingManager& manager = Manager();
    ASSERT_EQ(1, manager.GetCacheCount());
    EXPECT_EQ(manager.GetDefaultCache(), manager.GetCurrentCacheForWriting());
    EXPECT_STREQ((RootFolder() + "/AcmeGame").c_str(), manager.GetDefaultCache()->GetPath().c_str());
    EXPECT_EQ(kUnlimitedCacheDiskSpace, manager.GetDefaultCache()->GetMaximumAvailableDiskSpace());
    EXPECT_TRUE(manager.GetCompressionEnabled());
    EXPECT_TRUE(manager.IsReady());

    // Names that cannot be one folder inside the root fall back to a fixed one.
    for (const char* company : {"", "Temp", "a\nb"})
    {
        SetApplicationCompanyAndProductName(CoreString(company), CoreString());
        EXPECT_STREQ(kFallbackDefaultCacheName, GetUsableDefaultCacheName().c_str()) << company;
    }
    SetApplicationCompanyAndProductName(CoreString("Acme.Co"), CoreString("../Game"));
    EXPECT_STREQ("Acme_Co___Game", GetUsableDefaultCacheName().c_str());
}

TEST_F(CachingManagerTest, ListOfCachesAddFindRemoveAndReorder)
{
    LogTestCapture log;
    CachingManager& manager = Manager();
    Cache* a = Add("A");
    Cache* b = Add("B");
    Cache* again = Add("A");
    EXPECT_NE(a->GetHandle(), again->GetHandle());
    EXPECT_EQ(a, manager.FindCacheByPath(CoreString((Path("a")).c_str())));
    std::string backslashed = Path("A");
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(a, manager.FindCacheByPath(CoreString(backslashed.c_str())));
    EXPECT_EQ(nullptr, manager.FindCacheByPath(CorePath("nowhere")));
    EXPECT_EQ(2, manager.GetCacheIndex(b->GetHandle()));
    EXPECT_EQ(-1, manager.GetCacheIndex(9999));

    // Folders that may not be caches are refused with an error and no handle.
    for (const std::string& path : {std::string(""), std::string("relative"), std::string("/"), Path("home"),
                                    RootFolder(), Path("xdg-cache"), Path("A/../B")})
        EXPECT_EQ(-1, manager.AddCache(CoreString(path.c_str()), false)) << path;
    EXPECT_EQ(4, manager.GetCacheCount());
    EXPECT_EQ(kLogModeError, log.Entries().back().mode);

    // A B C D: D before B gives A D B C; A after C gives B C A D (here "AcmeGame A B A").
    Cache* d = again;
    manager.MoveCacheBefore(d, a);
    EXPECT_EQ("AcmeGame A A B ", Names(manager));
    manager.MoveCacheAfter(manager.GetDefaultCache(), b);
    EXPECT_EQ(a, manager.GetCacheAt(1));
    EXPECT_EQ(manager.GetDefaultCache(), manager.GetCacheAt(3));
    manager.MoveCacheAfter(b, b);
    EXPECT_EQ(b, manager.GetCacheAt(2));

    manager.SetCurrentCacheForWriting(b);
    EXPECT_TRUE(manager.RemoveCacheAt(manager.GetCacheIndex(b->GetHandle())));
    EXPECT_EQ(manager.GetDefaultCache(), manager.GetCurrentCacheForWriting());
    EXPECT_FALSE(manager.RemoveCacheAt(manager.GetCacheIndex(manager.GetDefaultCache()->GetHandle())));
    EXPECT_EQ("Cannot remove the default cache.", log.Entries().back().message);
    EXPECT_EQ(kLogModeWarning, log.Entries().back().mode);
    EXPECT_EQ(3, manager.GetCacheCount());
}

TEST_F(CachingManagerTest, VersionsAreFoundInListOrderAndLegacyFoldersMoveIntoTheLayout)
{
    CachingManager& manager = Manager();
    Cache* second = Add("second");
    Cache* third = Add("third");
    const Hash128 hash = MakeHash(7);
    MakeVersion(Path("second"), "pack", hash, m_Now - 10, 5);
    MakeVersion(Path("third"), "pack", hash, m_Now - 10, 5);

    Cache* found = nullptr;
    CoreString path;
    CoreStringSequence files;
    EXPECT_TRUE(manager.FindCachedVersion(CoreString(), CoreString("pack.bundle"), hash, &found, path, &files));
    EXPECT_EQ(second, found);
    EXPECT_EQ(1u, files.size());
    manager.MoveCacheBefore(third, second);
    EXPECT_TRUE(manager.FindCachedVersion(CoreString("http://h/pack.bundle?x"), CoreString(), hash, &found, path, &files));
    EXPECT_EQ(third, found);
    // MarkAsUsed rewrites the version's stamp and makes it the last to be evicted.
    EXPECT_TRUE(manager.MarkAsUsed(CoreString(), CoreString("pack"), hash));
    int32_t stamp = 0;
    EXPECT_TRUE(ReadVersionInfo(path, &stamp, nullptr));
    EXPECT_GE(stamp, m_Now);
    // Names that would leave the cache find nothing and leave no folder to delete.
    EXPECT_FALSE(manager.FindCachedVersion(CoreString(), CoreString("../third/pack"), hash, &found, path, &files));
    EXPECT_TRUE(path.empty());

    // A version under its older name in the default cache moves once into the current cache's layout.
    const Hash128 legacyHash = MakeHash(9);
    const CoreString url("http://host/files/old.unity3d?v=2");
    const std::string legacy = std::string(manager.GetDefaultCache()->GetPath().c_str()) + "/" +
                               GetLegacyCachedVersionFolder(url, legacyHash).c_str();
    std::filesystem::create_directories(legacy);
    CoreStringSequence legacyFiles;
    legacyFiles.emplace_back("__data");
    EXPECT_NE(0u, WriteVersionInfo(CoreString(legacy.c_str()), legacyFiles, m_Now));
    manager.SetCurrentCacheForWriting(second);
    EXPECT_TRUE(manager.FindCachedVersion(url, CoreString(), legacyHash, &found, path, &files));
    EXPECT_EQ(second, found);
    EXPECT_EQ(Path("second/old/" + HashText(legacyHash)), std::string(path.c_str()));
    EXPECT_FALSE(Exists(legacy));
    EXPECT_TRUE(manager.IsVersionCached(url, CoreString(), legacyHash));
    EXPECT_FALSE(manager.IsVersionCached(url, CoreString(), MakeHash(10)));

    std::vector<Hash128> hashes;
    manager.GetCachedVersions(CoreString("pack"), hashes);
    EXPECT_EQ(std::vector<Hash128>{hash}, hashes);
}

TEST_F(CachingManagerTest, ClearOperationsFanOutInListOrder)
{
    CachingManager& manager = Manager();
    Cache* readOnly = Add("ro", true);
    Cache* writable = Add("rw");
    const std::string kept = MakeVersion(Path("ro"), "pack", MakeHash(1), m_Now - 10, 5);
    const std::string gone = MakeVersion(Path("rw"), "pack", MakeHash(1), m_Now - 10, 5);
    const std::string other = MakeVersion(Path("rw"), "pack", MakeHash(2), m_Now - 10, 5);
    EXPECT_TRUE(manager.ClearCachedVersions(CoreString("pack"), MakeHash(2), true));
    EXPECT_TRUE(Exists(kept));
    EXPECT_FALSE(Exists(gone));
    EXPECT_TRUE(manager.ClearCachedVersion(CoreString("pack"), MakeHash(2)));
    EXPECT_FALSE(Exists(other));
    EXPECT_FALSE(manager.ClearCachedVersion(CoreString("/abs"), MakeHash(2)));

    // A cache that cannot be cleared stops the walk: those behind it stay untouched.
    const std::string held = MakeVersion(Path("rw"), "pack", MakeHash(3), m_Now - 10, 5);
    EXPECT_TRUE(writable->MarkBundleInUse(CoreString(held.c_str())));
    manager.MoveCacheBefore(writable, manager.GetDefaultCache());
    const std::string behind =
        MakeVersion(manager.GetDefaultCache()->GetPath().c_str(), "pack", MakeHash(4), m_Now - 10, 5);
    EXPECT_FALSE(manager.ClearCache());
    EXPECT_TRUE(Exists(behind));
    manager.ReleaseBundleInUse(CoreString(held.c_str()));
    EXPECT_FALSE(writable->IsBundleInUse(CoreString(held.c_str())));
    EXPECT_TRUE(manager.ClearCache());
    EXPECT_FALSE(Exists(behind));
    EXPECT_TRUE(Exists(kept));
    EXPECT_TRUE(manager.ClearCacheWithExpiration(0));
    EXPECT_TRUE(readOnly->IsReady());
}

TEST_F(CachingManagerTest, ScriptingChecksAnswerNeutralResultsAndTheExceptionToRaise)
{
    CachingManager& manager = Manager();
    Cache* readOnly = Add("ro", true);
    const int32_t bad = 123456;
    struct Case
    {
        const char* call;
        ScriptingExceptionInfo exception;
        std::string neutral;
    };
    std::vector<Case> cases;
    auto run = [&](const char* call, auto function) {
        ScriptingExceptionInfo exception;
        const std::string result = function(exception);
        cases.push_back(Case{call, exception, result});
    };
    run("IsReady", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_IsReady(bad, e)); });
    run("IsReadonly", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_IsReadonly(bad, e)); });
    run("GetPath", [&](ScriptingExceptionInfo& e) { return std::string(Cache_GetPath(bad, e).c_str()); });
    run("GetSpaceFree", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_GetSpaceFree(bad, e)); });
    run("GetMaximum", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_GetMaximumDiskSpaceAvailable(bad, e)); });
    run("SetMaximum", [&](ScriptingExceptionInfo& e) { Cache_SetMaximumDiskSpaceAvailable(bad, 5, e); return std::string(); });
    run("GetUsed", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_GetCachingDiskSpaceUsed(bad, e)); });
    run("GetDelay", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_GetExpirationDelay(bad, e)); });
    run("SetDelay", [&](ScriptingExceptionInfo& e) { Cache_SetExpirationDelay(bad, 5, e); return std::string(); });
    run("ClearCache", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_ClearCache(bad, e)); });
    run("ClearExpiration", [&](ScriptingExceptionInfo& e) { return std::to_string(Cache_ClearCache_Expiration(bad, 0, e)); });
    const std::string neutral[] = {"0", "0", "", "0", "0", "", "0", "0", "", "0", "0"};
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(kScriptingInvalidOperationException, cases[i].exception.kind) << cases[i].call;
        EXPECT_STREQ("Cache is invalid.", cases[i].exception.message.c_str()) << cases[i].call;
        EXPECT_EQ(neutral[i], cases[i].neutral) << cases[i].call;
    }
    EXPECT_FALSE(Cache_IsValid(bad));
    EXPECT_EQ(-1, Cache_GetIndex(bad));

    struct CachingCase
    {
        ScriptingExceptionInfo exception;
        ScriptingExceptionKind kind;
        std::string message;
    };
    std::vector<CachingCase> caching(8);
    EXPECT_EQ(-1, Caching_GetCacheAt(-1, caching[0].exception));
    EXPECT_EQ(-1, Caching_GetCacheAt(Caching_GetCacheCount(), caching[1].exception));
    EXPECT_EQ(-1, Caching_GetCacheByPath(CoreString(), caching[2].exception));
    EXPECT_FALSE(Caching_RemoveCache(bad, caching[3].exception));
    Caching_MoveCacheBefore(bad, bad, caching[4].exception);
    Caching_MoveCacheAfter(readOnly->GetHandle(), bad, caching[5].exception);
    Caching_SetCurrentCacheForWriting(bad, caching[6].exception);
    Caching_SetCurrentCacheForWriting(readOnly->GetHandle(), caching[7].exception);
    const std::pair<ScriptingExceptionKind, std::string> expected[] = {
        {kScriptingIndexOutOfRangeException, "Invalid input cache index -1"},
        {kScriptingIndexOutOfRangeException, "Invalid input cache index 2"},
        {kScriptingArgumentException, "Invalid empty input cache path."},
        {kScriptingInvalidOperationException, "Input cache is invalid."},
        {kScriptingArgumentException, "Cache src is invalid."},
        {kScriptingArgumentException, "Cache dst is invalid."},
        {kScriptingInvalidOperationException, "The input cache is invalid."},
        {kScriptingInvalidOperationException, "The input cache '" + Path("ro") + "' is readonly."},
    };
    for (size_t i = 0; i < caching.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, caching[i].exception.kind) << i;
        EXPECT_EQ(expected[i].second, caching[i].exception.message.c_str()) << i;
    }
    EXPECT_EQ(manager.GetDefaultCache()->GetHandle(), Caching_GetCurrentCacheForWriting());

    // Valid calls raise nothing.
    ScriptingExceptionInfo none;
    const int32_t handle = Caching_GetCacheAt(1, none);
    EXPECT_EQ(readOnly->GetHandle(), handle);
    EXPECT_EQ(-1, Caching_GetCacheByPath(CorePath("elsewhere"), none));
    EXPECT_EQ(handle, Caching_GetCacheByPath(CorePath("RO"), none));
    EXPECT_TRUE(Cache_IsReadonly(handle, none));
    EXPECT_EQ(1, Cache_GetIndex(handle));
    Cache_SetMaximumDiskSpaceAvailable(handle, 10, none);
    readOnly->AddEntry(CoreString("/x"), 50);
    EXPECT_EQ(0, Cache_GetSpaceFree(handle, none));
    EXPECT_EQ(50, Cache_GetCachingDiskSpaceUsed(handle, none));
    EXPECT_EQ(Caching_GetDefaultCache(), Caching_GetCurrentCacheForWriting());
    EXPECT_FALSE(none.IsSet());
}

TEST_F(CachingManagerTest, StartUpScanAndCleanUpStayInsideTheRoot)
{
    const std::string userCache = Path("xdg-cache/tolvo3d");
    const std::string temp = RootFolder() + "/Temp";
    const std::string stale = temp + "/" + HashText(MakeHash(1));
    const std::string heldElsewhere = temp + "/" + HashText(MakeHash(2));
    const std::string foreignInTemp = temp + "/keep-me";
    for (const std::string& folder : {stale, heldElsewhere, foreignInTemp, userCache + "/Temp/" + HashText(MakeHash(3)),
                                      userCache + "/OtherCompany", RootFolder() + "/expired", RootFolder() + "/temp",
                                      RootFolder() + "/oneLine", RootFolder() + "/alive"})
        std::filesystem::create_directories(folder);
    for (const std::string& folder : {userCache + "/OtherCompany", RootFolder() + "/expired", RootFolder() + "/temp"})
        WriteCacheInfoFile(CoreString(folder.c_str()), m_Now - 100, 0);
    WriteText(RootFolder() + "/oneLine/__info", std::to_string(m_Now - 100) + "\n");
    WriteCacheInfoFile(CoreString((RootFolder() + "/alive").c_str()), m_Now + 1000, 0);
    std::filesystem::create_directories(Path("outside"));
    WriteCacheInfoFile(CorePath("outside"), m_Now - 100, 0);
    std::filesystem::create_directory_symlink(Path("outside"), RootFolder() + "/linked");

    LockHolderProcess otherDownload;
    ASSERT_TRUE(otherDownload.Start(heldElsewhere + "/__lock", false));
    CachingManager& manager = Manager();
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(heldElsewhere));
    EXPECT_TRUE(Exists(foreignInTemp));
    EXPECT_FALSE(Exists(RootFolder() + "/expired"));
    EXPECT_FALSE(Exists(RootFolder() + "/temp")); // only "Temp" itself is passed over
    EXPECT_TRUE(Exists(RootFolder() + "/oneLine"));
    EXPECT_TRUE(Exists(RootFolder() + "/alive"));
    // Nothing beside the root is taken for a cache or a temporary folder.
    EXPECT_TRUE(Exists(userCache + "/OtherCompany"));
    EXPECT_TRUE(Exists(userCache + "/Temp/" + HashText(MakeHash(3))));
    EXPECT_TRUE(Exists(Path("outside/__info")));
    EXPECT_TRUE(Exists(RootFolder() + "/linked"));

    std::vector<std::string> names;
    for (const CacheIndexRecord& record : GetCacheIndexRecords())
        names.push_back(record.name.c_str());
    EXPECT_EQ((std::vector<std::string>{"alive", "oneLine"}), names);
    EXPECT_TRUE(manager.ClearCache());
}

TEST_F(CachingManagerTest, TemporaryFoldersAreHandedOutLocked)
{
    Manager();
    CacheFileLock lock;
    const CoreString folder = CreateCachingTempDirectory(lock);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(RootFolder() + "/Temp/", std::string(folder.c_str(), RootFolder().size() + 6));
    WriteText(std::string(folder.c_str()) + "/download", "partial");
    DeleteStaleTemporaryDirectories();
    EXPECT_TRUE(Exists(folder.c_str()));
    lock.Release(false);
    DeleteStaleTemporaryDirectories();
    EXPECT_FALSE(Exists(folder.c_str()));

    // The caching root cannot be made (a file stands in the way): the engine's error, no folder.
    LogTestCapture log;
    std::filesystem::remove_all(RootFolder());
    WriteText(RootFolder(), "not a folder");
    EXPECT_TRUE(CreateCachingTempDirectory(lock).empty());
    EXPECT_FALSE(lock.IsHeld());
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ("Failed to get Caching Temp directory!", log.Entries().back().message);
}

TEST_F(CachingManagerTest, WithoutAUserCacheFolderNothingTouchesTheDisk)
{
    LogTestCapture log;
    SetVariable("HOME", std::nullopt);
    SetVariable("XDG_CACHE_HOME", std::nullopt);
    CachingManager& manager = Manager();
    EXPECT_TRUE(manager.GetDefaultCache()->GetPath().empty());
    EXPECT_TRUE(manager.ClearCache());
    EXPECT_TRUE(manager.ClearCachedVersions(CoreString("pack"), MakeHash(1), false) == false);
    Cache* found = nullptr;
    CoreString path;
    EXPECT_FALSE(manager.FindCachedVersion(CoreString("http://h/pack"), CoreString(), MakeHash(1), &found, path, nullptr));
    CacheFileLock lock;
    EXPECT_TRUE(CreateCachingTempDirectory(lock).empty());
    EXPECT_FALSE(Exists(Path("xdg-cache")));
    EXPECT_EQ("Failed to get Caching Temp directory!", log.Entries().back().message);
}
