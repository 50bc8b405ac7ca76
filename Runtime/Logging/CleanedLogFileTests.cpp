#include "Runtime/Logging/CleanedLogFile.h"

#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class CleanedLogFileTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        ReleaseLogListeners();
        SetCleanedLogFolderCreator(&CreateDirectoryRecursive);
    }
    void TearDown() override
    {
        CloseCleanedLogFile();
        SetCleanedLogFolderCreator(nullptr);
        ReleaseLogListeners();
        SetupCommandLine(0, nullptr);
        TestTemporaryFolder::TearDown();
    }
    void SetArguments(std::vector<std::string> arguments)
    {
        m_Arguments = std::move(arguments);
        m_Argv.clear();
        for (std::string& argument : m_Arguments)
            m_Argv.push_back(argument.data());
        m_Argv.push_back(nullptr);
        SetupCommandLine(static_cast<int>(m_Arguments.size()), m_Argv.data());
    }

    std::vector<std::string> m_Arguments;
    std::vector<char*> m_Argv;
};

TEST_F(CleanedLogFileTest, WritesMessagesWithoutDecoration)
{
    // Backslashes are read as slashes, and the folder is created.
    std::string path = Path("logs\\deep\\clean.log");
    SetArguments({"player", "-cleanedLogFile", path});
    {
        LogTestCapture capture;
        ASSERT_TRUE(OpenCleanedLogFile());
        ReportLogMessage("a warning", kLogModeWarning, "file.cpp", 12);
        PrintToLogListeners(kLogTypeLog, "%s=%d\n", "value", 7);
    }
    EXPECT_EQ("a warning\n\nvalue=7\n", ReadText(Path("logs/deep/clean.log")));

    CloseCleanedLogFile();
    PrintToLogListeners(kLogTypeLog, "after close\n"); // the writer stays but writes nothing
    EXPECT_EQ("a warning\n\nvalue=7\n", ReadText(Path("logs/deep/clean.log")));
}

TEST_F(CleanedLogFileTest, MissingOptionOrUnopenableFileIsReported)
{
    LogTestCapture capture;
    SetArguments({"player"});
    EXPECT_FALSE(OpenCleanedLogFile());
    EXPECT_EQ(std::string(Format("Unable to open log %s\n", "").c_str()), capture.Text());

    capture.Clear();
    WriteText(Path("file"), "x");
    SetArguments({"player", "-cleanedLogFile", Path("file/clean.log")});
    EXPECT_FALSE(OpenCleanedLogFile());
    EXPECT_NE(std::string::npos, capture.Text().find(std::string(Format(kUnableToOpenLogMessage, Path("file/clean.log").c_str()).c_str())));
}
} // namespace
