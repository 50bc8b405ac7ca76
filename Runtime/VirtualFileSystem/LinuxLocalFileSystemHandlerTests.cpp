#include "Runtime/VirtualFileSystem/LinuxLocalFileSystemHandler.h"

#include <algorithm>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"
#include "Runtime/VirtualFileSystem/UserFolders.h"

namespace
{
class LinuxLocalFileSystemTest : public TestTemporaryFolder
{
};

TEST_F(LinuxLocalFileSystemTest, BindingCorrectsLetterCase)
{
    std::filesystem::create_directories(Path("game/data/level1"));
    std::filesystem::create_directories(Path("game/Both"));
    std::filesystem::create_directories(Path("game/both"));
    struct Case
    {
        const char* written;
        const char* bound;
    };
    const Case cases[] = {
        {"game/Data/Level1", "game/data/level1"},
        {"game/DATA/NewFile.txt", "game/data/NewFile.txt"},     // the missing tail is kept as written
        {"game/data/level1", "game/data/level1"},               // exists as written
        {"game/Both", "game/Both"},                             // exists as written, whatever other names match
        {"GAME//data///LEVEL1", "game/data/level1"},            // repeated separators collapse once corrected
        {"Nothing/Data/Level1", "Nothing/Data/Level1"},         // nothing matches: unchanged from there on
        {"game/Data/Level1/", "game/data/level1/"},
    };
    for (const Case& c : cases)
    {
        FileEntry entry(Path(c.written).c_str());
        EXPECT_EQ(Path(c.bound), entry.GetPath()) << c.written;
    }
    EXPECT_EQ(CoreString(""), ResolvePathCaseInsensitive(""));
    EXPECT_EQ(CorePath("game/data/level1"), PathToAbsolutePathCaseInsensitive("GAME/DATA/LEVEL1"));
}

TEST_F(LinuxLocalFileSystemTest, DeleteTreeIsRefused)
{
    std::filesystem::create_directories(Path("tree/sub"));
    FileEntry tree(Path("tree").c_str());
    EXPECT_FALSE(tree.DeleteTree());
    EXPECT_FALSE(GetFileSystem().DeleteTree(Path("tree").c_str()));
    EXPECT_TRUE(std::filesystem::exists(Path("tree/sub")));
}

TEST_F(LinuxLocalFileSystemTest, ParentDirectoryAndLastComponent)
{
    LocalFileSystemHandler* handler = GetFileSystem().GetLocalHandler();
    struct Case
    {
        const char* path;
        bool result;
        const char* parent;
    };
    const Case cases[] = {{"/a/b/", true, "/a"}, {"/a", true, ""}, {"a\\b\\c", true, "a/b"},
                          {"abc", false, ""},    {"///", false, ""}, {"", false, ""}};
    for (const Case& c : cases)
    {
        CoreString parent("", kMemString);
        EXPECT_EQ(c.result, handler->GetParentDirectory(c.path, parent)) << c.path;
        EXPECT_EQ(CoreString(c.parent), parent) << c.path;
    }
    EXPECT_STREQ("c", handler->GetLastPathComponent("/a/b/c"));
    EXPECT_STREQ("c", handler->GetLastPathComponent("a\\c"));
    EXPECT_STREQ("abc", handler->GetLastPathComponent("abc"));

    std::filesystem::create_directories(Path("a/b"));
    FileEntry entry(Path("a/b/c").c_str());
    EXPECT_TRUE(entry.ToParentDirectory());
    EXPECT_EQ(Path("a/b"), entry.GetPath());
}

TEST_F(LinuxLocalFileSystemTest, UserFoldersFollowXdgThenHome)
{
    FileSystem& fileSystem = GetFileSystem();
    EXPECT_EQ(CorePath("xdg-data/tolvo3d"), fileSystem.GetUserDataPath());
    EXPECT_EQ(CorePath("xdg-cache/tolvo3d"), fileSystem.GetUserCachePath());
    EXPECT_EQ(CorePath("xdg-config/tolvo3d"), fileSystem.GetUserConfigPath());

    // Unset, empty or relative variables fall back to HOME.
    SetVariable("XDG_DATA_HOME", std::nullopt);
    SetVariable("XDG_CACHE_HOME", std::string(""));
    SetVariable("XDG_CONFIG_HOME", std::string("relative"));
    EXPECT_EQ(CorePath("home/.local/share/tolvo3d"), fileSystem.GetUserDataPath());
    EXPECT_EQ(CorePath("home/.cache/tolvo3d"), fileSystem.GetUserCachePath());
    EXPECT_EQ(CorePath("home/.config/tolvo3d"), fileSystem.GetUserConfigPath());
    EXPECT_EQ(CorePath("home/.x"), GetEnvFolderOrHomeSubfolder("XDG_DATA_HOME", ".x", false));

    // Kept once computed.
    setenv("XDG_CONFIG_HOME", Path("changed").c_str(), 1);
    EXPECT_EQ(CorePath("home/.config/tolvo3d"), fileSystem.GetUserConfigPath());

    SetVariable("HOME", std::nullopt);
    SetVariable("XDG_CONFIG_HOME", std::nullopt);
    LogTestCapture capture;
    EXPECT_EQ(CoreString(""), GetEnvFolderOrHomeSubfolder("XDG_CONFIG_HOME", ".config", true));
    const auto entries = capture.Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const LogTestCapture::Entry& e) { return e.message == "Can't get home directory!"; }));
}

TEST_F(LinuxLocalFileSystemTest, ApplicationFolders)
{
    FileSystem& fileSystem = GetFileSystem();
    fileSystem.SetApplicationPath("/opt/game/Game.x86_64");
    EXPECT_EQ(CoreString("/opt/game/Game.x86_64"), fileSystem.GetApplicationContentsPath());
    EXPECT_EQ(CoreString("/opt/game/Game.x86_64_Data"), fileSystem.GetApplicationDataPath());
    EXPECT_EQ(CoreString("/opt/game/Game.x86_64_Data/Managed"), fileSystem.GetManagedAssembliesPath());
    EXPECT_FALSE(fileSystem.ReservedPlatformQuery());
    fileSystem.SetApplicationPath("");
}
} // namespace
