#include "Runtime/Player/PlayerStartup.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Player/InstanceLockFile.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerPrefsFolder.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
class PlayerStartupTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        EnsureSerializedFileTests();
        PlayerPrefs::DestroyStore();
        ForgetPlayerPrefsFolder();
    }
    void TearDown() override
    {
        SetIsBatchMode(false);
        PlayerPrefs::DestroyStore();
        ForgetPlayerPrefsFolder();
        TestTemporaryFolder::TearDown();
    }
    PlayerStartupSettings Read(std::vector<std::string> arguments)
    {
        m_CommandLine.Set(std::move(arguments));
        PlayerStartupSettings settings;
        ReadPlayerStartupOptions(settings);
        return settings;
    }
    void Touch(const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(m_Root + "/" + relative).parent_path());
        WriteText(m_Root + "/" + relative, "x");
    }
    GfxTestCommandLine m_CommandLine;
};

TEST_F(PlayerStartupTest, OptionsAndTheirBounds)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int32_t width, height, quality, monitor, fullscreen;
    };
    const Case cases[] = {
        {{}, -1, -1, -1, -1, -1},
        {{"-screen-width", "300", "-screen-height", "200"}, 300, 200, -1, -1, -1},
        {{"-screen-width", "299", "-screen-height", "199"}, -1, -1, -1, -1, -1},
        // Numbers beyond int32 saturate instead of wrapping to a small accepted value.
        {{"-screen-width", "4294967596", "-screen-height", "-4294966896"}, INT_MAX, -1, -1, -1, -1},
        {{"-screen-quality", "Fantastic"}, -1, -1, 5, -1, -1},
        {{"-screen-quality", "3"}, -1, -1, 3, -1, -1},
        {{"-screen-quality", "-2"}, -1, -1, -1, -1, -1},
        {{"-screen-quality", "ultra"}, -1, -1, 0, -1, -1},
        {{"-monitor", "1"}, -1, -1, -1, 0, -1},
        {{"-monitor", "0"}, -1, -1, -1, -1, -1},
        {{"-monitor", "-2147483648"}, -1, -1, -1, -1, -1},
        {{"-screen-fullscreen", "0"}, -1, -1, -1, -1, 0},
        {{"-screen-fullscreen", "1"}, -1, -1, -1, -1, 1},
    };
    for (const Case& c : cases)
    {
        PlayerPrefs::DestroyStore();
        const PlayerStartupSettings s = Read(c.arguments);
        SCOPED_TRACE(c.arguments.empty() ? std::string("none") : c.arguments[0] + " " + c.arguments[1]);
        EXPECT_EQ(s.requestedWidth, c.width);
        EXPECT_EQ(s.requestedHeight, c.height);
        EXPECT_EQ(s.requestedQualityLevel, c.quality);
        EXPECT_EQ(s.requestedMonitor, c.monitor);
        EXPECT_EQ(s.requestedFullscreen, c.fullscreen);
        if (c.fullscreen >= 0)
        {
            EXPECT_EQ(PlayerPrefs::GetInt(CoreString("Screenmanager Fullscreen mode"), -5), c.fullscreen != 0 ? 1 : 3);
        }
    }
}

TEST_F(PlayerStartupTest, SwitchesAndNoGraphicsMeansBatchMode)
{
    const PlayerStartupSettings s = Read({"-nographics", "-single-instance", "-nolog", "-popupwindow"});
    EXPECT_TRUE(s.noGraphics);
    EXPECT_TRUE(s.batchMode);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_TRUE(s.singleInstance);
    EXPECT_TRUE(s.noLog);
    EXPECT_TRUE(s.popupWindow);
    const PlayerStartupSettings plain = Read({"-batchmode"});
    EXPECT_TRUE(plain.batchMode);
    EXPECT_FALSE(plain.noGraphics);
}

TEST_F(PlayerStartupTest, DataFolderLookupBesideTheExecutable)
{
    const std::string exe = m_Root + "/game.x86";
    EXPECT_EQ(std::string(ComputeDataFolder(CoreString(exe.c_str())).c_str()), "");
    Touch("Data/globalgamemanagers");
    EXPECT_EQ(std::string(ComputeDataFolder(CoreString(exe.c_str())).c_str()), m_Root + "/Data");
    // An archive alone is accepted; the executable's own folder comes first.
    Touch("game_Data/data.tolvo3d");
    EXPECT_EQ(std::string(ComputeDataFolder(CoreString(exe.c_str())).c_str()), m_Root + "/game_Data");
    // A folder without either file does not count.
    std::filesystem::create_directories(m_Root + "/other_Data");
    Touch("DataSource/globalgamemanagers");
    const std::string other = m_Root + "/other";
    EXPECT_EQ(std::string(ComputeDataFolder(CoreString(other.c_str())).c_str()), m_Root + "/DataSource");
    EXPECT_EQ(std::string(ComputeDataFolder(CoreString()).c_str()), "");
}

TEST_F(PlayerStartupTest, ExecutablePathComesFromTheKernelNotArgv0)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // A caller-chosen argv[0] (a bare name as PATH leaves it) changes nothing.
    EXPECT_EQ(std::string(ResolveExecutablePath("player").c_str()), self);
    EXPECT_EQ(std::string(ResolveExecutablePath(nullptr).c_str()), self);
}

TEST_F(PlayerStartupTest, ScreenPreferencesMergeWithTheOptions)
{
    TestManagers managers;
    PlayerSettings* player = managers.Make<PlayerSettings>();
    player->companyName = "Company";
    player->productName = "Game";
    SetGameManagerByIndex(kPlayerSettingsSlot, player);

    // Native resolution, a stored full-screen mode and no stored size: the desktop size (-1) is used.
    PlayerStartupSettings none;
    ScreenStartupValues v = MergeScreenPreferences(none, player);
    EXPECT_EQ(v.width, -1);
    EXPECT_EQ(v.height, -1);
    EXPECT_TRUE(v.fullscreen);
    EXPECT_EQ(PlayerPrefs::GetInt(CoreString("Screenmanager Resolution Width")), -1);

    // A width given alone prevents that reset; the options override what is stored.
    PlayerPrefs::DestroyStore();
    PlayerStartupSettings width;
    width.requestedWidth = 800;
    width.requestedMonitor = 1;
    v = MergeScreenPreferences(width, player);
    EXPECT_EQ(v.width, 800);
    EXPECT_EQ(v.height, 768);
    EXPECT_EQ(v.monitor, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(CoreString("TolvoSelectMonitor")), 1);

    // A stored window mode (3) opens a window; a requested full screen wins over it.
    PlayerPrefs::SetInt(CoreString("Screenmanager Fullscreen mode"), 3);
    v = MergeScreenPreferences(none, player);
    EXPECT_FALSE(v.fullscreen);
    EXPECT_EQ(v.width, 800);
    PlayerStartupSettings full;
    full.requestedFullscreen = 1;
    v = MergeScreenPreferences(full, player);
    EXPECT_TRUE(v.fullscreen);
    EXPECT_EQ(PlayerPrefs::GetInt(CoreString("Screenmanager Fullscreen mode")), 1);
    SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
}

TEST_F(PlayerStartupTest, BootConfigIsReadOnlyFromAFoundDataFolder)
{
    char program[] = "player", key[] = "-from-arguments";
    char* argv[] = {program, key, nullptr};
    {
        LogTestCapture capture;
        ReadPlayerBootConfig(2, argv, CoreString());
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"no boot config - using default values"});
        EXPECT_TRUE(BootConfigHasKey("from-arguments"));
    }
    Touch("Game_Data/boot.config");
    WriteText(m_Root + "/Game_Data/boot.config", "from-file=1\n");
    LogTestCapture capture;
    ReadPlayerBootConfig(2, argv, CoreString((m_Root + "/Game_Data").c_str()));
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_TRUE(BootConfigHasKey("from-file"));
    EXPECT_TRUE(BootConfigHasKey("from-arguments"));
    const char* none[] = {"player"};
    InitBootConfigFromCommandLine(none, 1);
}

// The lock of one game is taken by another process of the same game and not by another game's.
TEST_F(PlayerStartupTest, InstanceLockIsPerGameAcrossProcesses)
{
    const std::string gameA = m_Root + "/A_Data", gameB = m_Root + "/B_Data";
    std::filesystem::create_directories(gameA);
    std::filesystem::create_directories(gameB);
    const CoreString nameA = GetInstanceLockFileName(CoreString(gameA.c_str()));
    const CoreString nameB = GetInstanceLockFileName(CoreString(gameB.c_str()));
    EXPECT_EQ(nameA.size(), 5u + 16u);
    EXPECT_EQ(std::string(nameA.c_str()).rfind("Lock-", 0), 0u);
    EXPECT_NE(std::string(nameA.c_str()), std::string(nameB.c_str()));
    // The same folder reached through a link is the same game.
    std::filesystem::create_directory_symlink(gameA, m_Root + "/link");
    EXPECT_EQ(std::string(GetInstanceLockFileName(CoreString((m_Root + "/link").c_str())).c_str()),
              std::string(nameA.c_str()));

    const CoreString folder(m_Root.c_str());
    InstanceLockFile held(folder, nameA);
    ASSERT_FALSE(held.IsLockedByOther());
    struct stat info;
    ASSERT_EQ(stat(held.GetPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto otherProcessSeesLock = [&](const CoreString& name) {
        const pid_t child = fork();
        if (child == 0)
        {
            InstanceLockFile lock(folder, name);
            _exit(lock.IsLockedByOther() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };
    EXPECT_TRUE(otherProcessSeesLock(nameA));
    EXPECT_FALSE(otherProcessSeesLock(nameB));
}
} // namespace
