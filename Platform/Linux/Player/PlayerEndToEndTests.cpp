// The test build's player run on a sample game written at test time, headless, under a temporary HOME and
// XDG folders: the way ./project.sh play runs it, without the script.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"
#include "Tools/SampleGameWriter/SampleGameWriter.h"

namespace
{
class PlayerEndToEndTest : public TestTemporaryFolder
{
protected:
    static void SetUpTestSuite() { InitializeStandaloneObjectModel(); }
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        m_Game = m_Root + "/game";
        m_Prefs = m_Root + "/xdg-config/tolvo3d/Tolvo Samples/Sample Game";
    }
    void TearDown() override
    {
        if (m_Child > 0)
        {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
        }
        TestTemporaryFolder::TearDown();
    }
    bool WriteGame(bool withScene = true)
    {
        SampleGameDescription description;
        description.outputFolder = CoreString(m_Game.c_str());
        description.playerExecutable = CoreString(TOLVO_PLAYER_EXECUTABLE);
        description.runtimeFolder = CoreString(TOLVO_SAMPLE_GAME_RUNTIME);
        description.withScene = withScene;
        CoreString error;
        const bool written = WriteSampleGame(description, &error);
        EXPECT_TRUE(written) << error.c_str();
        return written;
    }
    // Starts the game's player headless with its output in out.txt; extra options follow.
    void Start(std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {m_Game + "/SampleGame", "-batchmode", "-nographics"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_Child = fork();
        if (m_Child == 0)
        {
            const std::string out = m_Root + "/out.txt";
            if (std::freopen(out.c_str(), "w", stdout) == nullptr)
                _exit(126);
            dup2(fileno(stdout), 2);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(126);
        }
    }
    // The exit status, or -1 when the player had to be killed.
    int Wait(double seconds = 60.0)
    {
        int status = 0;
        const bool ended = WaitUntil([&] { return waitpid(m_Child, &status, WNOHANG) == m_Child; },
                                     "the player to end", seconds);
        if (!ended)
            return -1;
        m_Child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() { return ReadText(m_Prefs + "/Player.log"); }
    // A game without scenes runs frames until it is told to quit; this tells it is running.
    bool WaitUntilRunning()
    {
        return WaitUntil([&] { return Log().find(kNoFirstSceneMessage) != std::string::npos; }, "the frames");
    }
    std::string Output() { return ReadText(m_Root + "/out.txt"); }

    std::string m_Game, m_Prefs;
    pid_t m_Child = -1;
};

// The sample's script counts five frames into its preference and quits: the player ends by itself with 0, its
// log and preferences in the game's folder under the configuration folder.
TEST_F(PlayerEndToEndTest, TheSampleRunsUntilItsScriptQuits)
{
    ASSERT_TRUE(WriteGame());
    Start();
    EXPECT_EQ(Wait(), 0) << Output();
    const std::string prefs = ReadText(m_Prefs + "/prefs");
    EXPECT_NE(prefs.find("<pref name=\"SampleCounter.Updates\" type=\"int\">5</pref>"), std::string::npos) << prefs;
    EXPECT_NE(Log().find("Initialize engine version: "), std::string::npos) << Log();
    EXPECT_NE(Output().find("Logging to " + m_Prefs + "/Player.log\n"), std::string::npos) << Output();
}

// SIGTERM asks the game to quit, as a window close does: the player quits, writes its preferences and ends 0.
TEST_F(PlayerEndToEndTest, TheSignalQuitEndsTheRunNormally)
{
    ASSERT_TRUE(WriteGame(false));
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    kill(m_Child, SIGTERM);
    EXPECT_EQ(Wait(), 0) << Output();
    EXPECT_NE(Output().find("Logging to " + m_Prefs + "/Player.log\n"), std::string::npos) << Output();
    EXPECT_TRUE(std::filesystem::exists(m_Prefs + "/prefs"));
    EXPECT_NE(ReadText(m_Prefs + "/prefs").find("Screenmanager Fullscreen mode"), std::string::npos);
}

// The exits before the engine runs, each with its message and status.
TEST_F(PlayerEndToEndTest, StartupFailuresAndTheirStatuses)
{
    // A copy of the player without a data folder beside it.
    std::filesystem::create_directories(m_Game);
    std::filesystem::copy_file(TOLVO_PLAYER_EXECUTABLE, m_Game + "/SampleGame");
    Start();
    EXPECT_EQ(Wait(), 1);
    EXPECT_NE(Output().find("There is no data folder\n"), std::string::npos) << Output();
    // A cleaned log that cannot be opened ends the player at once with 127.
    Start({"-cleanedLogFile", "/proc/tolvo-no-such-folder/cleaned.log"});
    EXPECT_EQ(Wait(), 127);
    EXPECT_NE(Output().find("Unable to open log /proc/tolvo-no-such-folder/cleaned.log\n"), std::string::npos)
        << Output();
    // A second player of the same game with "single-instance" while the first runs ends at once with 0.
    ASSERT_TRUE(WriteGame(false));
    Start({"-single-instance"});
    const pid_t first = m_Child;
    ASSERT_TRUE(WaitUntilRunning());
    m_Child = -1;
    Start({"-single-instance", "-nolog"});
    EXPECT_EQ(Wait(), 0);
    EXPECT_NE(Output().find("Player is already running"), std::string::npos) << Output();
    m_Child = first;
    kill(m_Child, SIGTERM);
    EXPECT_EQ(Wait(), 0);
}

// Without a window only the null device can run: a forced OpenGL core renderer ends the player at once.
TEST_F(PlayerEndToEndTest, AForcedRendererThatCannotRunEndsThePlayer)
{
    ASSERT_TRUE(WriteGame());
    std::vector<std::string> arguments = {m_Game + "/SampleGame", "-force-glcore"};
    m_Child = fork();
    if (m_Child == 0)
    {
        if (std::freopen((m_Root + "/out.txt").c_str(), "w", stdout) == nullptr)
            _exit(126);
        execl(arguments[0].c_str(), arguments[0].c_str(), arguments[1].c_str(), nullptr);
        _exit(126);
    }
    EXPECT_EQ(Wait(), 1);
    EXPECT_NE(Log().find("Forced renderer 17 is not supported, exiting"), std::string::npos) << Log();
}

// With no scene in the build the error is logged, nothing is loaded and the frames still run.
TEST_F(PlayerEndToEndTest, AGameWithoutScenesStillRunsFrames)
{
    ASSERT_TRUE(WriteGame(false));
    Start();
    ASSERT_TRUE(WaitUntil([&] { return Log().find("There are no scenes in the build: nothing to load") != std::string::npos; },
                          "the missing-scene error"));
    EXPECT_EQ(kill(m_Child, 0), 0); // still running
    kill(m_Child, SIGTERM);
    EXPECT_EQ(Wait(), 0) << Output();
}
} // namespace
