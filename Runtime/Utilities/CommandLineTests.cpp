#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// Holds an argument vector for the duration of a test (the command line keeps pointers into it) and puts
// the command line back to "nothing given" afterwards.
class CommandLine : public testing::Test
{
protected:
    void TearDown() override
    {
        SetupCommandLine(0, nullptr);
        SetIsBatchMode(false);
    }

    void Setup(std::initializer_list<const char*> arguments)
    {
        m_Storage.assign(arguments.begin(), arguments.end());
        m_Argv.clear();
        for (std::string& argument : m_Storage)
            m_Argv.push_back(argument.data());
        m_Argv.push_back(nullptr);
        SetupCommandLine(static_cast<int>(m_Storage.size()), m_Argv.data());
    }

    static std::vector<std::string> Strings(const CoreStringSequence& sequence)
    {
        std::vector<std::string> result;
        for (const CoreString& s : sequence)
            result.emplace_back(s.c_str(), s.size());
        return result;
    }

    std::vector<std::string> m_Storage;
    std::vector<char*> m_Argv;
};

typedef std::vector<std::string> Texts;

TEST_F(CommandLine, NothingIsPresentBeforeSetup)
{
    EXPECT_EQ(GetArgc(), 0);
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(GetCommandLineValues("a").empty());
    EXPECT_TRUE(GetCommandLineValue("a").empty());
    EXPECT_TRUE(GetCommandLineArguments().empty());
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_FALSE(ShouldSkipGraphicsStateInit());
    EXPECT_FALSE(ShouldForceNoSoundOutput());
}

TEST_F(CommandLine, CoreOptionsMatchIgnoringLetterCaseOnly)
{
    Setup({"prog", "-BATCHMODE"});
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_TRUE(HasCommandLineArgument("batchMode"));

    Setup({"prog", "-batchmode2", "--batchmode", "batchmode"});
    EXPECT_FALSE(IsBatchMode());
    EXPECT_TRUE(IsInteractiveSession());

    Setup({"prog", "-runEditorTests"});
    EXPECT_TRUE(IsRunningTests());
    Setup({"prog", "-runTests", "-runEditorTests"});
    EXPECT_TRUE(IsRunningTests());
    EXPECT_FALSE(IsAutomated());
    Setup({"prog", "-Automated"});
    EXPECT_TRUE(IsAutomated());
    EXPECT_FALSE(IsInteractiveSession());

    Setup({"prog"});
    SetIsBatchMode(true);
    EXPECT_FALSE(IsInteractiveSession());
}

TEST_F(CommandLine, ValuesFollowTheFirstOccurrence)
{
    struct Case
    {
        std::initializer_list<const char*> arguments;
        const char* name;
        Texts values;
    };
    const Case cases[] = {
        {{"prog", "-logfile", "-"}, "logfile", {"-"}},
        {{"prog", "-offset", "-12", "-x"}, "offset", {"-12"}},
        {{"prog", "-a", "b", "c", "-d", "e"}, "a", {"b", "c"}},
        {{"prog", "-a", "-d"}, "a", {}},
        {{"prog", "-a", "", "b"}, "a", {}},
        {{"prog", "-a", "x", "-a", "y"}, "a", {"x"}},
        {{"prog", "-A", "-0.25"}, "a", {"-0.25"}},
        {{"prog", "-a"}, "a", {}},
        {{"prog", "-b", "x"}, "a", {}},
    };
    for (const Case& c : cases)
    {
        Setup(c.arguments);
        EXPECT_EQ(Strings(GetCommandLineValues(c.name)), c.values) << c.name;
        const CoreString first = GetCommandLineValue(c.name);
        EXPECT_EQ(std::string(first.c_str()), c.values.empty() ? "" : c.values[0]);
        EXPECT_EQ(first.get_memory_label(), kMemString);
    }
}

TEST_F(CommandLine, ValueArgumentRuleAndArgumentCopies)
{
    const char* argv[] = {"", "-", "-5", "-x", "x", "-.5"};
    char** args = const_cast<char**>(argv);
    EXPECT_EQ(GetValueArgument(0, args), nullptr);
    EXPECT_EQ(GetValueArgument(1, args), argv[1]);
    EXPECT_EQ(GetValueArgument(2, args), argv[2]);
    EXPECT_EQ(GetValueArgument(3, args), nullptr);
    EXPECT_EQ(GetValueArgument(4, args), argv[4]);
    EXPECT_EQ(GetValueArgument(5, args), nullptr);

    Setup({"prog", "-a", "b"});
    EXPECT_EQ(GetArgc(), 3);
    EXPECT_STREQ(GetArgv()[2], "b");
    EXPECT_EQ(Strings(GetCommandLineArguments()), (Texts{"-a", "b"}));
}

TEST_F(CommandLine, StackTraceModeNamesAreCaseSensitive)
{
    LogTestCapture capture;
    Setup({"prog", "-stackTraceLogType", "full"});
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogNone);
    Setup({"prog", "-stackTraceLogType"});
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogScriptOnly);

    Setup({"prog", "-stackTraceLogType", "ScriptOnly"});
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), kStackTraceLogScriptOnly) << type;
    Setup({"prog", "-stacktracelogtype", "Full"});
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogFull);
    Setup({"prog", "-stackTraceLogType", "None"});
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogNone);
}

TEST_F(CommandLine, EchoHidesPasswordValuesInEveryLetterCase)
{
    struct Case
    {
        std::initializer_list<const char*> arguments;
        const char* echo;
    };
    const Case cases[] = {
        {{"prog", "-a", "-password", "secret", "-b"}, "prog\n-a\n-password\n(hidden)\n-b\n"},
        {{"prog", "-password"}, "prog\n-password\n"},
        {{"prog", "-PassWord", "secret"}, "prog\n-PassWord\n(hidden)\n"},
        {{"prog", "-PASSWORD=secret", "next"}, "prog\n-PASSWORD=(hidden)\nnext\n"},
        {{"prog", "-password=", "x"}, "prog\n-password=(hidden)\nx\n"},
        {{"prog", "-passwords", "visible"}, "prog\n-passwords\nvisible\n"},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        Setup(c.arguments);
        LogCommandLineArguments();
        EXPECT_EQ(capture.Text(), c.echo);
    }
}

TEST_F(CommandLine, StoredArgumentListIsACopy)
{
    CoreStringSequence list;
    list.emplace_back("one", kMemString);
    list.emplace_back(CoreString("a value longer than the inline buffer", kMemUtility));
    SetStoredArgumentList(list);
    list.clear();
    const CoreStringSequence stored = GetStoredArgumentList();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], "one");
    EXPECT_EQ(stored[1].get_memory_label(), kMemUtility);
}

TEST_F(CommandLine, ErrorOutsideBatchModeReportsAndReturns)
{
    LogTestCapture capture;
    Setup({"prog"});
    ReportErrorAndAbortBatchMode(CoreString(""));
    EXPECT_EQ(capture.Text(), "");
    ReportErrorAndAbortBatchMode(CoreString("it broke"));
    EXPECT_NE(capture.Text().find("it broke"), std::string::npos);
}

TEST_F(CommandLine, ErrorInBatchModeEndsTheProcessWithStatus1)
{
    Setup({"prog", "-batchmode"});
    EXPECT_EXIT(
        {
            SetCurrentLogFile(stderr);
            ReportErrorAndAbortBatchMode(CoreString("it broke"));
        },
        testing::ExitedWithCode(1), "Aborting batchmode due to failure:\nit broke");
}
}
