// The launcher against a fake "xdg-open" put first on PATH that records its arguments: argument vectors,
// the console-file opener's path, a missing program reported by the child, and no child left to reap.
#include "Platform/Linux/Launcher/Launcher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Logging/LogFile.h"
#include "Runtime/Threads/DebuggingHooks.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class LauncherTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        m_Folder = m_Root + "/bin";
        std::filesystem::create_directories(m_Folder);
        m_Record = m_Root + "/argv.txt";
        // Writes the argument count and each argument on a line, then renames: the file appears complete.
        std::ofstream script(m_Folder + "/xdg-open");
        script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"" << m_Record
               << ".part\"\nmv \"" << m_Record << ".part\" \"" << m_Record << "\"\n";
        script.close();
        std::filesystem::permissions(m_Folder + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = getenv("PATH");
        SetVariable("PATH", m_Folder + ":" + (path != nullptr ? path : ""));
    }
    void TearDown() override
    {
        SetDefaultApplicationOpener(nullptr);
        TestTemporaryFolder::TearDown();
    }
    std::string WaitForRecord()
    {
        EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(m_Record); }, "the fake opener's record"));
        std::ifstream in(m_Record);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(m_Record);
        return text.str();
    }
    std::string m_Folder, m_Record;
};
} // namespace

TEST_F(LauncherTest, TheOpenerGetsThePathAsItsOnlyArgumentAndNoChildIsLeftToReap)
{
    EXPECT_TRUE(OpenWithDefaultApplication(CoreString("/tmp/a file; $(rm -rf x).txt")));
    EXPECT_EQ(WaitForRecord(), "1\n[/tmp/a file; $(rm -rf x).txt]\n");
    EXPECT_TRUE(OpenWithDesktop(CoreString("")));
    EXPECT_EQ(WaitForRecord(), "1\n[]\n");
    dynamic_array<CoreString> arguments(kMemString);
    arguments.push_back(CoreString("--one"));
    arguments.push_back(CoreString("two words"));
    EXPECT_TRUE(LaunchApplication(CoreString("xdg-open"), arguments));
    EXPECT_EQ(WaitForRecord(), "2\n[--one]\n[two words]\n");
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(LauncherTest, OpenConsoleFileHandsTheAbsoluteLogPathToTheOpener)
{
    SetDefaultApplicationOpener(&OpenWithDefaultApplication);
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    struct Case
    {
        const char* stored;
        std::string expected;
    };
    const Case cases[] = {
        {"/var/log/Player.log", "/var/log/Player.log"},
        {"logs/Player.log", std::string(folder) + "/logs/Player.log"},
        {nullptr, ""}, // the log goes to the standard output: the opener still starts, with an empty argument
    };
    for (const Case& c : cases)
    {
        if (c.stored != nullptr)
            SetLogFilePath(c.stored);
        else
            ClearLogFilePath();
        OpenConsoleFile();
        EXPECT_EQ(WaitForRecord(), "1\n[" + c.expected + "]\n");
    }
    ClearLogFilePath();
    EXPECT_FALSE(IsNativeDebuggerAttached());
    DebuggerBreakHook("Vulkan error", "", 12);
}

TEST_F(LauncherTest, AMissingProgramIsReportedByTheChildOnly)
{
    // The child's report goes to descriptor 2: catch it in a pipe.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedError = dup(2);
    dup2(pipeEnds[1], 2);
    const char* arguments[] = {"x"};
    const bool started = SpawnDetachedProcess("tolvo-no-such-program", arguments, 1);
    dup2(savedError, 2);
    close(savedError);
    close(pipeEnds[1]);
    EXPECT_TRUE(started);
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    EXPECT_EQ(text, "Error: execv(tolvo-no-such-program): No such file or directory\n");
}

// Waiting for a program: its exit status, 127 for a program that is not there; the arguments reach it as they
// are (no shell reads them).
TEST(RunProcessAndWait, ExitStatusesAndVerbatimArguments)
{
    EXPECT_EQ(0, RunProcessAndWait("true", nullptr, 0));
    EXPECT_EQ(1, RunProcessAndWait("false", nullptr, 0));
    EXPECT_EQ(127, RunProcessAndWait("tolvo-no-such-program", nullptr, 0));
    const char* arguments[] = {"-c", "test \"$0\" = '--text=a; b $(x)'", "--text=a; b $(x)"};
    EXPECT_EQ(0, RunProcessAndWait("sh", arguments, 3));
    EXPECT_EQ(-1, RunProcessAndWait(nullptr, nullptr, 0));
}

// The list form: an argument with a space arrives whole and without quote characters, also with quoteArgs; with
// waitForExit the program has ended when the call returns.
TEST_F(LauncherTest, ListFormKeepsArgumentsWholeAndWaitsWhenAsked)
{
    dynamic_array<CoreString> arguments;
    arguments.push_back(CoreString("a b"));
    arguments.push_back(CoreString("c"));
    EXPECT_TRUE(LaunchApplication(CoreString("xdg-open"), arguments, true, true));
    // Waited for: the record is complete already.
    ASSERT_TRUE(std::filesystem::exists(m_Record));
    EXPECT_EQ(WaitForRecord(), "2\n[a b]\n[c]\n");
    EXPECT_TRUE(LaunchApplication(CoreString("x y"), CoreString("xdg-open")));
    EXPECT_EQ(WaitForRecord(), "1\n[x y]\n");
    EXPECT_FALSE(LaunchApplication(CoreString("tolvo-no-such-program"), arguments, false, true));
    // Nothing is left to reap.
    EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
}
