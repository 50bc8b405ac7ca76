// The process's command line, kept for the whole engine: option queries by name, their values, the core's own
// options (batch mode, test runs, automated runs, the log's stack-trace mode) and an echo that hides secrets.
// Options are written "-name"; names are passed to the queries without the dash and match case-insensitively.
#pragma once

#include "Runtime/Strings/CoreString.h"

// Option names read by SetupCommandLine.
extern const char* const kBatchModeOption;         // "batchmode"
extern const char* const kRunTestsOption;          // "runTests"
extern const char* const kRunEditorTestsOption;    // "runEditorTests"
extern const char* const kAutomatedOption;         // "automated"
extern const char* const kStackTraceLogTypeOption; // "stackTraceLogType"
// The echo prints this in place of a password value.
extern const char* const kHiddenArgumentText;      // "(hidden)"
extern const char* const kPasswordArgument;        // "-password"
// Printed (with the message) before a failure ends batch mode.
extern const char* const kAbortBatchModeFormat;

// Stores argc and argv (not copied: argv must outlive every query) and reads the core options.
void SetupCommandLine(int argc, char** argv);
int GetArgc();
char** GetArgv();

bool HasCommandLineArgument(const CoreString& name);
// The values after the first occurrence of the option: every following argument while it is a value.
CoreStringSequence GetCommandLineValues(const CoreString& name);
// The first of those values, or an empty string.
CoreString GetCommandLineValue(const CoreString& name);
// argv[index] when it is a value (non-empty, and not '-' followed by anything but a digit), else null.
const char* GetValueArgument(int index, char** argv);
// Copies of the arguments after the program path.
CoreStringSequence GetCommandLineArguments();

// A process-wide list independent of argv, created at runtime initialisation and freed at clean-up.
void SetStoredArgumentList(const CoreStringSequence& arguments);
CoreStringSequence GetStoredArgumentList();

bool IsBatchMode();
void SetIsBatchMode(bool batchMode);
bool IsRunningTests();
bool IsAutomated();
// Neither batch mode nor automated, and no test run.
bool IsInteractiveSession();
// Always false in this player.
bool ShouldSkipGraphicsStateInit();
bool ShouldForceNoSoundOutput();

// Echoes the stored arguments to the console, one a line, with password values replaced by "(hidden)".
void LogCommandLineArguments();
// Reports the message as an error; in batch mode then ends the process with status 1. Empty: nothing.
void ReportErrorAndAbortBatchMode(const CoreString& message);
