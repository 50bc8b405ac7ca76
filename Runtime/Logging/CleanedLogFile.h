// The cleaned log: a second log file holding the dispatched messages without the console's file-and-line
// decoration, written by a built-in text log listener.
#pragma once

#include <cstdio>

class CoreString;

extern const char* const kCleanedLogFileOption;   // "cleanedLogFile"
extern const char* const kUnableToOpenLogMessage; // "Unable to open log %s\n"

// Opens the file the "cleanedLogFile" option names (backslashes read as slashes, its folder created).
// False, with kUnableToOpenLogMessage on the console, when the option has no value or the file cannot be
// opened.
bool OpenCleanedLogFile();
// Creates a folder and its parents (CreateDirectoryRecursive of the file system), as OpenCleanedLogFile asks
// for the log's folder. The log sits below the file system, so the player installs it at start-up; without
// one the folder must already exist.
typedef bool (*CleanedLogFolderCreator)(const CoreString& path);
// Installs the creator, or removes it with null.
void SetCleanedLogFolderCreator(CleanedLogFolderCreator creator);
// Makes stream the cleaned-log file and appends the cleaned-log writer to the text log listeners.
void AddCleanedLogFileListener(FILE* stream);
// Closes the cleaned-log file when one is open and forgets it (the writer stays in the list, writing nothing).
void CloseCleanedLogFile();
