#include "Runtime/Logging/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/LogMutex.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class LogFileOpeningTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        m_Previous = GetCurrentLogFile();
        m_PreviousPath = HasLogFilePath() ? std::optional<std::string>(GetLogFilePath()) : std::nullopt;
    }
    void TearDown() override
    {
        FILE* current = GetCurrentLogFile();
        if (current != nullptr && current != stdout && current != stderr && current != m_Previous)
            std::fclose(current);
        SetCurrentLogFile(m_Previous);
        if (m_PreviousPath)
            SetLogFilePath(m_PreviousPath->c_str());
        else
            ClearLogFilePath();
        TestTemporaryFolder::TearDown();
    }

    FILE* m_Previous = nullptr;
    std::optional<std::string> m_PreviousPath;
};

bool StandardOutputIsOpen() { return fcntl(STDOUT_FILENO, F_GETFD) != -1; }

TEST_F(LogFileOpeningTest, OpenLogFileReplacesAndTruncates)
{
    OpenLogFile(Path("first.log").c_str());
    EXPECT_EQ(Path("first.log"), GetLogFilePath());
    ASSERT_NE(nullptr, GetCurrentLogFile());
    ConsolePrintf("one\n");
    EXPECT_EQ("one\n", ReadText(Path("first.log")));

    OpenLogFile(Path("second.log").c_str()); // the first file is closed
    ConsolePrintf("two\n");
    EXPECT_EQ("one\n", ReadText(Path("first.log")));
    EXPECT_EQ("two\n", ReadText(Path("second.log")));

    OpenLogFile(Path("second.log").c_str()); // the same path again: truncated
    EXPECT_EQ("", ReadText(Path("second.log")));
}

TEST_F(LogFileOpeningTest, StandardOutputIsNeverClosed)
{
    OpenLogFile(Path("kept.log").c_str());
    FILE* kept = GetCurrentLogFile();
    OpenLogFile(kStandardOutputLogPath);
    EXPECT_EQ(stdout, GetCurrentLogFile());
    EXPECT_EQ(Path("kept.log"), GetLogFilePath()); // the stored path is not touched
    // The previous file was left open: it can still be written.
    EXPECT_GT(std::fputs("still open", kept), 0);
    std::fclose(kept);

    OpenLogFile(nullptr);
    EXPECT_EQ(stdout, GetCurrentLogFile());
    OpenLogFile("");
    EXPECT_EQ(stdout, GetCurrentLogFile());

    OpenLogFile(Path("after.log").c_str()); // replaces the standard output without closing it
    EXPECT_TRUE(StandardOutputIsOpen());
    EXPECT_NE(stdout, GetCurrentLogFile());
}

TEST_F(LogFileOpeningTest, FailedOpenFallsBackToStandardOutput)
{
    OpenLogFile(Path("missing/folder/x.log").c_str());
    EXPECT_EQ(nullptr, GetCurrentLogFile());
    EXPECT_EQ(Path("missing/folder/x.log"), GetLogFilePath());
    EXPECT_EQ(stdout, GetLogFile());
}

// The player tells the log when its settings manager exists; from then on the standard output is kept.
TEST_F(LogFileOpeningTest, StandardOutputBecomesCurrentOnceThePlayerSettingsExist)
{
    SetCurrentLogFile(nullptr);
    EXPECT_EQ(stdout, GetLogFile());
    EXPECT_EQ(nullptr, GetCurrentLogFile());

    SetLogPlayerSettingsQuery([] { return false; });
    EXPECT_EQ(stdout, GetLogFile());
    EXPECT_EQ(nullptr, GetCurrentLogFile());

    SetLogPlayerSettingsQuery([] { return true; });
    EXPECT_EQ(stdout, GetLogFile());
    EXPECT_EQ(stdout, GetCurrentLogFile());
    SetLogPlayerSettingsQuery(nullptr);
}

TEST_F(LogFileOpeningTest, StoredPathAndEnvironmentAccessors)
{
    ClearLogFilePath();
    EXPECT_FALSE(HasLogFilePath());
    EXPECT_STREQ("", GetLogFilePath());
    SetLogFilePath("a.log");
    EXPECT_TRUE(HasLogFilePath());
    EXPECT_STREQ("a.log", GetLogFilePath());
    SetLogFilePath(CoreString("b.log"));
    EXPECT_STREQ("b.log", GetLogFilePath());
    ReleaseLogFileState();
    EXPECT_FALSE(HasLogFilePath());

    SetVariable(kLogFileEnvironmentVariable, std::string("/x/player.log"));
    SetVariable(kCleanedLogFileEnvironmentVariable, std::string(""));
    EXPECT_EQ(CoreString("/x/player.log"), GetLogFilePathFromEnvironment());
    EXPECT_TRUE(GetCleanedLogFilePathFromEnvironment().empty());
    SetVariable(kCleanedLogFileEnvironmentVariable, std::nullopt);
    EXPECT_TRUE(GetCleanedLogFilePathFromEnvironment().empty());
    EXPECT_EQ(GetLogFilePathFromEnvironment(), GetEnvironmentString("TOLVO_LOG_FILE"));
}

TEST_F(LogFileOpeningTest, NoSavedStandardOutputMeansPlainWrites)
{
    RestoreStandardOutput(); // nothing saved: nothing changes
    EXPECT_TRUE(StandardOutputIsOpen());
    testing::internal::CaptureStdout();
    WriteToOriginalStandardOutput("plain text", 10);
    EXPECT_EQ("plain text", testing::internal::GetCapturedStdout());
}
} // namespace
