#include "Runtime/VirtualFileSystem/SpecialFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class SpecialFoldersTest : public TestTemporaryFolder
{
};

std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }

TEST_F(SpecialFoldersTest, UserFoldersFollowXdgThenHome)
{
    EXPECT_EQ(Path("xdg-data/tolvo3d"), S(GetUserDataFolderFromFileSystem()));
    EXPECT_EQ(Path("xdg-cache/tolvo3d"), S(GetUserCacheFolderFromFileSystem()));
    EXPECT_EQ(Path("xdg-config/tolvo3d"), S(GetUserConfigFolderFromFileSystem()));

    // Empty or relative values are ignored.
    SetVariable("XDG_DATA_HOME", std::string(""));
    SetVariable("XDG_CACHE_HOME", std::string("relative/cache"));
    SetVariable("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(Path("home/.local/share/tolvo3d"), S(GetUserDataFolderFromFileSystem()));
    EXPECT_EQ(Path("home/.cache/tolvo3d"), S(GetUserCacheFolderFromFileSystem()));
    EXPECT_EQ(Path("home/.config/tolvo3d"), S(GetUserConfigFolderFromFileSystem()));

    // The data folder is kept once computed.
    SetVariable("XDG_DATA_HOME", Path("later"));
    GetFileSystem().GetLocalHandler()->ForgetCachedFolders();
    EXPECT_EQ(Path("later/tolvo3d"), S(GetUserDataFolderFromFileSystem()));
    setenv("XDG_DATA_HOME", Path("changed").c_str(), 1);
    EXPECT_EQ(Path("later/tolvo3d"), S(GetUserDataFolderFromFileSystem()));
}

TEST_F(SpecialFoldersTest, CurrentDirectoryAndRelativePaths)
{
    EXPECT_EQ(m_Root, S(GetCurrentDirectory()));
    SetCurrentDirectory("/Game/Data");
    EXPECT_EQ("Textures/a.png", S(GetPathRelativeToCurrentDirectory("/game/data/Textures/a.png")));
    EXPECT_EQ("", S(GetPathRelativeToCurrentDirectory("/Game/Data")));
    EXPECT_EQ("", S(GetPathRelativeToCurrentDirectory("/Game/DataX/a")));
    EXPECT_EQ("", S(GetPathRelativeToCurrentDirectory("/Gam")));
    ClearCurrentDirectory();
    EXPECT_EQ("", S(GetCurrentDirectory()));
}

TEST_F(SpecialFoldersTest, ApplicationFolders)
{
    SetApplicationPath("/opt/game/Game");
    EXPECT_EQ("/opt/game/Game", S(GetApplicationPath()));
    EXPECT_EQ("/opt/game", S(GetApplicationFolder()));
    EXPECT_EQ("/opt/game/Game_Data", S(GetDataFolderFromFileSystem()));
    EXPECT_EQ("/opt/game/Game_Data/Managed", S(GetManagedFolder()));
    SetApplicationPath("");
}

TEST_F(SpecialFoldersTest, SymbolicLinksResolve)
{
    WriteText(Path("real"), "x");
    ASSERT_EQ(0, symlink(Path("real").c_str(), Path("link").c_str()));
    EXPECT_EQ(std::filesystem::canonical(Path("real")).string(), S(ResolveSymbolicLink(CorePath("link"))));
    EXPECT_EQ(Path("real"), S(ResolveSymbolicLink(CorePath("real"))));
    EXPECT_EQ("", S(ResolveSymbolicLink("")));
}

TEST_F(SpecialFoldersTest, UniquePaths)
{
    const CoreString unique = GetUniquePathWithPrefix(CorePath("p-"));
    EXPECT_EQ(m_Root.size() + 3 + 32, unique.size());
    EXPECT_FALSE(IsFileCreated(unique));
    const CoreString inFolder = GetUniquePathInFolder(CorePath("folder"));
    EXPECT_EQ(Path("folder/"), S(inFolder).substr(0, m_Root.size() + 8));
    EXPECT_EQ(std::string("Temp/TolvoTempFile-"),
              S(GetUniqueTempFilePath()).substr(0, std::strlen("Temp/TolvoTempFile-")));
}

TEST_F(SpecialFoldersTest, IsFolderWritableLeavesNothingBehind)
{
    std::filesystem::create_directories(Path("w"));
    WriteText(Path("w/keep"), "x");
    EXPECT_TRUE(IsFolderWritable(CorePath("w")));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(Path("w")), std::filesystem::directory_iterator()));
    EXPECT_FALSE(IsFolderWritable(CorePath("missing")));
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    if (geteuid() != 0) // the superuser may write anywhere
    {
        chmod(Path("w").c_str(), 0555);
        EXPECT_FALSE(IsFolderWritable(CorePath("w")));
        chmod(Path("w").c_str(), 0755);
    }
}

TEST_F(SpecialFoldersTest, TemporaryCacheDirectories)
{
    LogTestCapture capture;
    EXPECT_EQ("", S(CreateTemporaryCacheDirectory(CorePath("c-"), 0)));
    const CoreString made = CreateTemporaryCacheDirectory(CorePath("cache/"), 100);
    EXPECT_EQ("", S(made)); // the parent folder does not exist: every attempt fails
    EXPECT_EQ(100u, capture.Entries().size());
    EXPECT_EQ(kLogModeWarning, capture.Entries()[0].mode);

    std::filesystem::create_directories(Path("cache"));
    const CoreString created = CreateTemporaryCacheDirectory(CorePath("cache/"), 100);
    EXPECT_EQ(Path("cache/").size() + 32, created.size());
    EXPECT_TRUE(IsDirectoryCreated(created));
}

TEST_F(SpecialFoldersTest, RecreateUserCacheSubfolderStaysInsideTheCache)
{
    std::filesystem::create_directories(Path("xdg-cache/Sub/old"));
    WriteText(Path("xdg-cache/Sub/old/f"), "x");
    WriteText(Path("xdg-cache/other"), "keep");
    EXPECT_EQ(Path("xdg-cache/tolvo3d/Sub"), S(RecreateUserCacheSubfolder("Sub")));
    EXPECT_TRUE(IsDirectoryEmpty(CorePath("xdg-cache/tolvo3d/Sub")));

    for (const char* bad : {"", "/", "..", ".", "a/b", "../xdg-cache"})
        EXPECT_EQ("", S(RecreateUserCacheSubfolder(bad))) << bad;
    EXPECT_EQ("", S(RecreateUserCacheSubfolder(nullptr)));
    EXPECT_EQ("keep", ReadText(Path("xdg-cache/other")));
    EXPECT_TRUE(std::filesystem::exists(Path("xdg-cache/tolvo3d/Sub")));
}
} // namespace
