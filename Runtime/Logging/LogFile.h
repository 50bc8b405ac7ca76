// The log file: the stdio stream that console output ends in (a file the player opened, or the standard
// output), the stored path of the last file opened, the environment accessors for log paths, and the
// original standard output.
#pragma once

#include <cstddef>
#include <cstdio>

class CoreString;

// The path that makes the standard output the log file.
extern const char* const kStandardOutputLogPath; // "-"
extern const char* const kLogFileEnvironmentVariable;        // "TOLVO_LOG_FILE"
extern const char* const kCleanedLogFileEnvironmentVariable; // "TOLVO_CLEANED_LOG_FILE"

// The current log file, or null while none is current. Writers hold GetLogMutex() while they use it.
FILE* GetCurrentLogFile();
// Makes stream (or none, with null) the current log file; the previous one is neither flushed nor closed.
void SetCurrentLogFile(FILE* stream);

// The current log file; with none, the standard output, which is also made current once the
// player-settings manager exists (the rule console output applies).
FILE* GetLogFile();
// Whether the player-settings manager exists, as GetLogFile asks it. The log sits below the player, which
// installs the query at start-up with its class registration; without one the manager counts as absent.
typedef bool (*PlayerSettingsExistQuery)();
// Installs the query, or removes it with null.
void SetLogPlayerSettingsQuery(PlayerSettingsExistQuery query);

// Makes path the log file: null, "" and "-" make the standard output current (the stored path and the
// previous file are left alone). Otherwise the previous file is closed (never the standard streams), the
// path is stored and the file opened for writing, truncated. When that open fails no file is current and
// console output goes to the standard output; nothing is reported.
void OpenLogFile(const char* path);

// The stored path, or "" when none.
const char* GetLogFilePath();
void SetLogFilePath(const char* path);
void SetLogFilePath(const CoreString& path);
void ClearLogFilePath();
bool HasLogFilePath();

// The value of an environment variable (label String); empty when unset or empty.
CoreString GetEnvironmentString(const char* name);
CoreString GetLogFilePathFromEnvironment();
CoreString GetCleanedLogFilePathFromEnvironment();

// Puts a saved standard-output descriptor back (nothing in the player saves one, so this usually changes
// nothing) and forgets it.
void RestoreStandardOutput();
// Writes to the saved standard-output descriptor, or the text to the standard output when none is saved.
void WriteToOriginalStandardOutput(const char* data, size_t length);

// Frees the text log listeners and the stored path; the player calls it last at shut-down.
void ReleaseLogFileState();
