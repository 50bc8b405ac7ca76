// The stored command line and its queries.
#include "Runtime/Utilities/CommandLine.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/StaticHolder.h"
#include "Runtime/Strings/StringComparison.h"

const char* const kBatchModeOption = "batchmode";
const char* const kRunTestsOption = "runTests";
const char* const kRunEditorTestsOption = "runEditorTests";
const char* const kAutomatedOption = "automated";
const char* const kStackTraceLogTypeOption = "stackTraceLogType";
const char* const kHiddenArgumentText = "(hidden)";
const char* const kPasswordArgument = "-password";
const char* const kAbortBatchModeFormat = "\nAborting batchmode due to failure:\n%s\n\n";

namespace
{
// Written on the main thread during start-up only; plain reads afterwards.
int s_Argc;
char** s_Argv;
bool s_BatchMode;
bool s_RunningTests;
bool s_Automated;

constinit StaticHolder<CoreStringSequence> s_StoredArguments(kMemUtility, 16);
StaticHolderRegistration<CoreStringSequence> s_StoredArgumentsRegistration(s_StoredArguments);

// The index of the first argument equal to "-" + name under ASCII folding, or -1.
int FindOption(const CoreString& name)
{
    CoreString pattern("-", kMemString);
    pattern += name;
    for (int i = 0; i < s_Argc; ++i)
    {
        if (s_Argv[i] != nullptr && StrICmp(s_Argv[i], pattern.c_str()) == 0)
            return i;
    }
    return -1;
}

bool IsValue(const char* argument)
{
    if (argument == nullptr || argument[0] == '\0')
        return false;
    if (argument[0] != '-')
        return true;
    return argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9');
}

// "-password=" in any letter case: the value is inside the argument itself.
constexpr uint32_t kPasswordArgumentLength = 9;
}

void SetupCommandLine(int argc, char** argv)
{
    s_Argc = argv != nullptr && argc > 0 ? argc : 0;
    s_Argv = argv;
    s_BatchMode = HasCommandLineArgument(kBatchModeOption);
    s_RunningTests = HasCommandLineArgument(kRunTestsOption) || HasCommandLineArgument(kRunEditorTestsOption);
    s_Automated = HasCommandLineArgument(kAutomatedOption);

    if (HasCommandLineArgument(kStackTraceLogTypeOption))
    {
        // Exact, case-sensitive names; anything else leaves the log's modes alone.
        const CoreString mode = GetCommandLineValue(kStackTraceLogTypeOption);
        for (int32_t i = 0; i < kStackTraceLogTypeCount; ++i)
        {
            if (std::strcmp(mode.c_str(), kStackTraceLogTypeNames[i]) == 0)
            {
                SetStackTraceLogTypeForAll(static_cast<StackTraceLogType>(i));
                break;
            }
        }
    }
}

int GetArgc()
{
    return s_Argc;
}

char** GetArgv()
{
    return s_Argv;
}

bool HasCommandLineArgument(const CoreString& name)
{
    return FindOption(name) >= 0;
}

CoreStringSequence GetCommandLineValues(const CoreString& name)
{
    CoreStringSequence values;
    values.reserve(static_cast<size_t>(s_Argc));
    const int option = FindOption(name);
    if (option < 0)
        return values;
    for (int i = option + 1; i < s_Argc && IsValue(s_Argv[i]); ++i)
        values.emplace_back(s_Argv[i], kMemString);
    return values;
}

CoreString GetCommandLineValue(const CoreString& name)
{
    const int option = FindOption(name);
    if (option >= 0 && option + 1 < s_Argc && IsValue(s_Argv[option + 1]))
        return CoreString(s_Argv[option + 1], kMemString);
    return CoreString(kMemString);
}

const char* GetValueArgument(int index, char** argv)
{
    const char* argument = argv[index];
    return IsValue(argument) ? argument : nullptr;
}

CoreStringSequence GetCommandLineArguments()
{
    CoreStringSequence arguments;
    arguments.reserve(static_cast<size_t>(s_Argc));
    for (int i = 1; i < s_Argc; ++i)
        arguments.emplace_back(s_Argv[i] != nullptr ? s_Argv[i] : "", kMemString);
    return arguments;
}

void SetStoredArgumentList(const CoreStringSequence& arguments)
{
    s_StoredArguments.GetOrCreate() = arguments;
}

CoreStringSequence GetStoredArgumentList()
{
    const CoreStringSequence* stored = s_StoredArguments.Get();
    return stored != nullptr ? *stored : CoreStringSequence();
}

bool IsBatchMode()
{
    return s_BatchMode;
}

void SetIsBatchMode(bool batchMode)
{
    s_BatchMode = batchMode;
}

bool IsRunningTests()
{
    return s_RunningTests;
}

bool IsAutomated()
{
    return s_Automated;
}

bool IsInteractiveSession()
{
    return !s_BatchMode && !s_Automated && !s_RunningTests;
}

bool ShouldSkipGraphicsStateInit()
{
    return false;
}

bool ShouldForceNoSoundOutput()
{
    return false;
}

void LogCommandLineArguments()
{
    // Option lookup ignores letter case, so "-PASSWORD secret" is as much a password as "-password secret";
    // the mask follows every case variant, and "-password=secret" hides its inline value too.
    for (int i = 0; i < s_Argc; ++i)
    {
        const char* argument = s_Argv[i] != nullptr ? s_Argv[i] : "";
        if (i > 0 && s_Argv[i - 1] != nullptr && StrICmp(s_Argv[i - 1], kPasswordArgument) == 0)
        {
            ConsolePrintf("%s\n", kHiddenArgumentText);
        }
        else if (StrNICmp(argument, kPasswordArgument, kPasswordArgumentLength) == 0 &&
                 argument[kPasswordArgumentLength] == '=')
        {
            ConsolePrintf("%.*s=%s\n", static_cast<int>(kPasswordArgumentLength), argument, kHiddenArgumentText);
        }
        else
        {
            ConsolePrintf("%s\n", argument);
        }
    }
}

void ReportErrorAndAbortBatchMode(const CoreString& message)
{
    if (message.empty())
        return;
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = "";
    entry.consoleStackTrace = "";
    entry.mode = kLogModeError;
    entry.runListeners = true;
    ReportLogEntry(entry);
    if (!s_BatchMode)
        return;
    ConsolePrintf(kAbortBatchModeFormat, message.c_str());
    std::exit(1);
}
