#include <gtest/gtest.h>

#include <string>

#include "Runtime/Caching/CacheFileSystem.h"
#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Caching/CacheTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Utilities/SHA1.h"

namespace
{
std::string Join(const CoreStringSequence& names)
{
    std::string text;
    for (const CoreString& name : names)
        text += std::string(name.c_str()) + ";";
    return text;
}
} // namespace

TEST(CacheLayoutTest, VersionInformationReaderTable)
{
    struct Case
    {
        std::string text;
        bool wantNames;
        bool valid;
        int32_t time;
        const char* names;
    } const cases[] = {
        {"-1\n42\n0\n", false, true, 42, ""},
        {"-1\n42\n0\n", true, false, 42, ""}, // no fourth line
        {"-1\n42\n0\nextra\n", true, true, 42, ""},
        {"0\n42\n0\n", false, false, 0, ""},
        {"7\n42\n0\n", false, false, 0, ""},
        {"-1\n", false, false, 0, ""},
        {"", false, false, 0, ""},
        {"-1\n42\n3\na\nb\n", true, false, 42, ""},
        {"-1\n42\n3\na\nb\nc\nd\n", true, true, 42, "a;b;c;"},
        {"\n-1\n\n42\n\n1\n\n__data", true, true, 42, "__data;"}, // blank lines and no final newline
        {"-1\n42\n4294967295\na\n", true, false, 42, ""},         // count far beyond the lines present
        {"-1\n42\n-5\na\n", true, false, 42, ""},
        {"-1\n42\n1\n../x\n", true, false, 42, ""},
        {"-1\n42\n1\n..\n", true, false, 42, ""},
        {"-1\n42\n1\na/b\n", true, false, 42, ""},
        {"-1\n42\n1\n.\n", true, false, 42, ""},
    };
    for (const Case& c : cases)
    {
        int32_t time = 0;
        CoreStringSequence names;
        const bool valid = ParseVersionInfo(c.text.data(), c.text.size(), &time, c.wantNames ? &names : nullptr);
        EXPECT_EQ(c.valid, valid) << c.text;
        EXPECT_EQ(c.time, time) << c.text;
        if (valid)
        {
            EXPECT_EQ(c.names, Join(names)) << c.text;
        }
    }
}

TEST(CacheLayoutTest, CacheInformationReaderTable)
{
    struct Case
    {
        std::string text;
        bool valid;
        bool complete;
        int32_t expiration;
    } const cases[] = {
        {"1700000000\n", true, false, 1700000000},
        {"1700000000\n0\n5\n", false, false, 1700000000},
        {"1700000000\n1\n", false, false, 1700000000},
        {"1700000000\n1\n5\n", true, true, 1700000000},
        {"1700000000\n\n1\n\n5", true, true, 1700000000},
        {"1700000000\n2\n5\n", true, false, 1700000000},
        {"18446744073709551611\n1\n0\n", true, true, -5}, // "%llu" of a sign-extended -5
        {"", false, false, 0},
    };
    for (const Case& c : cases)
    {
        CacheInfo info;
        EXPECT_EQ(c.valid, ParseCacheInfo(c.text.data(), c.text.size(), info)) << c.text;
        EXPECT_EQ(c.complete, info.complete) << c.text;
        EXPECT_EQ(c.expiration, info.expirationTime) << c.text;
    }
}

TEST(CacheLayoutTest, RelativeAndLegacyPaths)
{
    const Hash128 hash = StringToHash128(CoreString("00112233445566778899aabbccddeeff"));
    struct Case
    {
        const char* url;
        const char* name;
        const char* expected;
    } const cases[] = {
        {"", "bundle.tar.gz", "bundle.tar/00112233445566778899aabbccddeeff"},
        {"", "levels/one.bundle", "levels/one/00112233445566778899aabbccddeeff"},
        {"http://host/path/file.unity3d?v=3&x=/y", "", "file/00112233445566778899aabbccddeeff"},
        {"C:\\games\\data\\pack.bin", "", "pack/00112233445566778899aabbccddeeff"},
        // Names that would leave the cache folder or name none: nothing is cached or found under them.
        {"", "../evil", ""},
        {"", "a/../../b", ""},
        {"", "/etc/passwd", ""},
        {"", "a//b", ""},
        {"", ".hidden", ""},
        {"", "line\nbreak", ""},
        {"http://host/..", "", ""},
        {"http://host/dir/", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, GetCachedVersionRelativePath(CoreString(c.url), CoreString(c.name), hash).c_str())
            << c.url << " " << c.name;

    // The legacy name is the SHA-1 of the last component (cut at '?'), plus the hash text when not zero.
    EXPECT_STREQ("a9993e364706816aba3e25717850c26c9cd0d89d",
                 GetLegacyCachedVersionFolder(CoreString("http://host/abc?x=1"), Hash128()).c_str());
    const std::string withHash = std::string("abc") + "00112233445566778899aabbccddeeff";
    EXPECT_STREQ(ComputeSha1HexString(withHash.data(), withHash.size()).c_str(),
                 GetLegacyCachedVersionFolder(CoreString("http://host/abc"), hash).c_str());
}

TEST(CacheLayoutTest, VersionFolderNamesAreExactlyThirtyTwoHexDigits)
{
    Hash128 hash;
    EXPECT_TRUE(ParseVersionFolderName(CoreString("00112233445566778899AABBCCDDEEFF"), &hash));
    EXPECT_EQ(0xFF, hash.hashData.bytes[15]);
    for (const char* name : {"0011", "00112233445566778899aabbccddeeff0", "00112233445566778899aabbccddeefg", ""})
        EXPECT_FALSE(ParseVersionFolderName(CoreString(name), nullptr)) << name;
}

class CacheLayoutFilesTest : public CacheTestFolder
{
};

TEST_F(CacheLayoutFilesTest, InformationFilesRoundTripAndNeverFollowLinks)
{
    const CoreString folder = CorePath("version");
    std::filesystem::create_directories(Path("version"));
    CoreStringSequence names;
    names.emplace_back("__data");
    names.emplace_back("extra");
    EXPECT_EQ(std::string("-1\n-7\n2\n__data\nextra\n").size(), WriteVersionInfo(folder, names, -7));
    EXPECT_EQ("-1\n-7\n2\n__data\nextra\n", ReadText(Path("version/__info")));
    int32_t time = 0;
    CoreStringSequence read;
    EXPECT_TRUE(ReadVersionInfo(folder, &time, &read));
    EXPECT_EQ(-7, time);
    EXPECT_EQ("__data;extra;", Join(read));

    // A name holding a line break cannot be stored.
    names.emplace_back("two\nlines");
    EXPECT_EQ(0u, WriteVersionInfo(folder, names, 1));

    EXPECT_TRUE(WriteCacheInfoFile(CorePath("."), -5, 12));
    EXPECT_EQ("18446744073709551611\n1\n12\n", ReadText(Path("__info")));
    int32_t expiration = 0, oldest = 0;
    EXPECT_TRUE(ReadCacheInfo(CorePath("."), &expiration, &oldest));
    EXPECT_EQ(-5, expiration);
    EXPECT_EQ(12, oldest);

    // "__info" as a link: neither read nor written through.
    std::filesystem::create_directories(Path("linked"));
    WriteText(Path("outside"), "-1\n5\n0\n");
    std::filesystem::create_symlink(Path("outside"), Path("linked/__info"));
    EXPECT_FALSE(ReadVersionInfo(CorePath("linked"), &time, nullptr));
    EXPECT_EQ(0u, WriteVersionInfo(CorePath("linked"), CoreStringSequence(), 1));
    EXPECT_EQ("-1\n5\n0\n", ReadText(Path("outside")));

    // A file too large to be an information file is refused.
    WriteText(Path("version/__info"), "-1\n1\n0\n" + std::string(kMaxCacheInfoFileSize, '\n'));
    EXPECT_FALSE(ReadVersionInfo(folder, &time, nullptr));
}

TEST_F(CacheLayoutFilesTest, FolderSizesCountDirectFilesAndNeverEnterLinks)
{
    const std::string cache = Path("cache");
    MakeVersion(cache, "b", MakeHash(1), 10, 100);
    MakeVersion(cache, "nested/b", MakeHash(2), 10, 50);
    std::filesystem::create_directories(cache + "/empty/" + HashText(MakeHash(3)));
    WriteText(cache + "/empty/" + HashText(MakeHash(3)) + "/__data", "");
    WriteText(cache + "/__info", "top level file, never counted");
    std::filesystem::create_directories(Path("outside"));
    WriteText(Path("outside/big"), std::string(5000, 'x'));
    std::filesystem::create_directory_symlink(Path("outside"), cache + "/linked");
    std::filesystem::create_directory_symlink(Path("outside"), cache + "/b/" + HashText(MakeHash(1)) + "/inner");

    CacheFolderSizeMap sizes;
    CollectCacheFolderSizes(CoreString(cache.c_str()), sizes, true);
    std::map<std::string, uint64_t> got;
    for (const auto& item : sizes)
        got[item.first.c_str()] = item.second;
    const uint64_t info = ReadText(cache + "/b/" + HashText(MakeHash(1)) + "/__info").size();
    const uint64_t link = (Path("outside")).size();
    const std::map<std::string, uint64_t> expected = {
        {cache + "/b/" + HashText(MakeHash(1)), info + 100 + link},
        {cache + "/nested/b/" + HashText(MakeHash(2)), info + 50},
    };
    EXPECT_EQ(expected, got);
}

TEST_F(CacheLayoutFilesTest, DeletesRemoveLinksNeverTheirTargets)
{
    std::filesystem::create_directories(Path("outside/deep"));
    WriteText(Path("outside/deep/keep"), "precious");
    const std::string version = MakeVersion(Path("cache"), "b", MakeHash(1), 10, 10);
    std::filesystem::create_directory_symlink(Path("outside"), version + "/escape");
    std::filesystem::create_symlink(Path("outside/deep/keep"), version + "/file-link");
    std::filesystem::create_directory_symlink(Path("outside"), Path("cache/linked-version"));

    EXPECT_FALSE(IsCacheTreeLocked(CoreString(version.c_str())));
    EXPECT_EQ(kCacheDeleteDone, DeleteCacheTree(CoreString(version.c_str()), true));
    EXPECT_EQ(kCacheDeleteDone, DeleteCacheTree(CorePath("cache/linked-version"), false));
    EXPECT_FALSE(Exists(version));
    EXPECT_FALSE(Exists(Path("cache/linked-version")));
    EXPECT_EQ("precious", ReadText(Path("outside/deep/keep")));
    EXPECT_EQ(kCacheDeleteMissing, DeleteCacheTree(CoreString(version.c_str()), false));

    // Too deep to walk: reported as a failure, never a crash or a partial walk outside.
    std::string deep = Path("cache/deep");
    for (uint32_t i = 0; i < kMaxCacheFolderDepth + 2; ++i)
        deep += "/d";
    std::filesystem::create_directories(deep);
    EXPECT_EQ(kCacheDeleteLocked, DeleteCacheTree(CorePath("cache/deep"), false));
}

TEST_F(CacheLayoutFilesTest, LocksHeldByAnotherProcessProtectFolders)
{
    const std::string version = MakeVersion(Path("cache"), "b", MakeHash(1), 10, 10);
    const CoreString folder(version.c_str());
    {
        LockHolderProcess other;
        ASSERT_TRUE(other.Start(version + "/__lock", true));
        EXPECT_TRUE(IsCacheTreeLocked(folder));
        EXPECT_EQ(kCacheDeleteLocked, DeleteCacheTree(folder, true));
        // Two holders of shared marks coexist; an exclusive lock does not.
        CacheFileLock shared, exclusive;
        EXPECT_TRUE(shared.Acquire(CoreString((version + "/__lock").c_str()), CacheFileLock::kShared));
        EXPECT_FALSE(exclusive.Acquire(CoreString((version + "/__lock").c_str()), CacheFileLock::kExclusive));
        // Released while the other process still holds it: the file stays.
        shared.Release(true);
        EXPECT_TRUE(Exists(version + "/__lock"));
    }
    EXPECT_FALSE(IsCacheTreeLocked(folder));
    {
        // Any locked file inside counts, not only "__lock".
        LockHolderProcess other;
        ASSERT_TRUE(other.Start(version + "/__data", false));
        EXPECT_EQ(kCacheDeleteLocked, DeleteCacheTree(folder, true));
    }
    EXPECT_EQ(kCacheDeleteDone, DeleteCacheTree(folder, true));

    // A lock file that cannot be created (its folder is a file): no lock.
    WriteText(Path("plain"), "x");
    CacheFileLock lock;
    EXPECT_FALSE(lock.Acquire(CorePath("plain/__lock"), CacheFileLock::kShared));
}

TEST_F(CacheLayoutFilesTest, CacheFolderPathsThatAreRefused)
{
    std::filesystem::create_directories(RootFolder() + "/Temp");
    std::filesystem::create_directories(Path("games/mine"));
    std::filesystem::create_directory_symlink(Path("xdg-cache"), Path("games/link"));
    std::filesystem::create_directory_symlink(Path("games"), Path("games-link"));
    WriteText(Path("games/file"), "x");
    struct Case
    {
        std::string path;
        bool accepted;
    } const cases[] = {
        {"", false},
        {"relative/cache", false},
        {"/", false},
        {Path("home"), false},
        {Path("home/"), false},
        {Path("xdg-cache/tolvo3d"), false},
        {Path("xdg-cache"), false}, // an ancestor of the user cache folder
        {RootFolder(), false},
        {RootFolder() + "/Temp", false},
        {RootFolder() + "/Temp/0123456789abcdef0123456789abcdef", false},
        {m_Root, false},
        {Path("games/./mine"), false},
        {Path("games/../games/mine"), false},
        {Path("games/link"), false},                    // a symbolic link
        {Path("games-link/link/tolvo3d"), false},       // through links, the user cache folder itself
        {Path("games/file"), false},                    // not a folder
        {Path("games/mine"), true},
        {Path("games//mine/"), true},
        {Path("games/new-one"), true},
        {RootFolder() + "/Other", true},
    };
    for (const Case& c : cases)
    {
        CoreString reason;
        EXPECT_EQ(c.accepted, IsAcceptableCacheFolderPath(CoreString(c.path.c_str()), &reason)) << c.path;
        EXPECT_EQ(c.accepted, reason.empty()) << c.path;
    }
}

TEST_F(CacheLayoutFilesTest, MovesReportAnExistingDestination)
{
    LogTestCapture log;
    std::filesystem::create_directories(Path("from/inner"));
    WriteText(Path("occupied"), "x");
    EXPECT_FALSE(MoveCacheFile(CorePath("from"), CorePath("occupied")));
    EXPECT_FALSE(ReplaceCacheFile(CorePath("from"), CorePath("occupied")));
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ("Unable to move cache file '" + Path("from") + "' to '" + Path("occupied") + "': destination exists",
              log.Entries()[0].message);
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);

    // Replace clears a folder at the destination and creates its parent.
    std::filesystem::create_directories(Path("to/old"));
    EXPECT_TRUE(ReplaceCacheFile(CorePath("from"), CorePath("to")));
    EXPECT_TRUE(Exists(Path("to/inner")));
    EXPECT_FALSE(Exists(Path("to/old")));
    EXPECT_TRUE(ReplaceCacheFile(CorePath("to"), CorePath("new/parent/to")));
    EXPECT_TRUE(Exists(Path("new/parent/to/inner")));
    EXPECT_FALSE(MoveCacheFile(CorePath("missing"), CorePath("elsewhere")));
    EXPECT_EQ("Unable to move cache file '" + Path("missing") + "' to '" + Path("elsewhere") + "': error code - 2",
              log.Entries().back().message);
}

TEST_F(CacheLayoutFilesTest, FilesBelowAFolderAreOpenedWithoutPassingLinks)
{
    std::filesystem::create_directories(Path("base/a/b"));
    WriteText(Path("base/a/b/file"), "inside");
    WriteText(Path("secret"), "outside");
    std::filesystem::create_directory_symlink(Path("base/a"), Path("base/link"));
    std::filesystem::create_symlink(Path("secret"), Path("base/a/b/filelink"));
    struct Case
    {
        const char* relative;
        bool opens;
    } const cases[] = {
        {"a/b/file", true}, {"link/b/file", false}, {"a/b/filelink", false}, {"a/b/missing", false},
        {"a/../a/b/file", false},
    };
    const int base = open(Path("base").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(base, 0);
    for (bool useOpenat2 : {true, false})
    {
        for (const Case& c : cases)
        {
            const int descriptor = OpenCacheFileBelow(base, CoreString(c.relative), useOpenat2);
            EXPECT_EQ(c.opens, descriptor >= 0) << c.relative << " openat2 " << useOpenat2;
            if (descriptor >= 0)
                close(descriptor);
        }
    }
    close(base);
}
