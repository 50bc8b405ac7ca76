// The user's folders on Linux: an XDG variable's folder, else a subfolder of HOME, each joined with the
// engine's own folder name. The configuration and cache folders are computed once and kept. Declared beside
// the local file system that asks them; the platform layer defines them (Platform/Linux/UserFolders).
#pragma once

#include "Runtime/Strings/CoreString.h"

// The engine's folder inside the user's folders.
extern const char* const kEngineUserFolderName; // "tolvo3d"
// Reported when the variable is unset and HOME is unset too.
extern const char* const kNoHomeDirectoryMessage; // "Can't get home directory!"

// The variable's value joined with "tolvo3d" when it holds an absolute path; otherwise $HOME joined with
// homeSubfolder (then with "tolvo3d" when appendEngineFolder). Empty or relative values are ignored, as the
// XDG rules ask: a relative one would put user data below whatever the working directory is. Empty (and
// kNoHomeDirectoryMessage reported) when HOME is unset or empty.
CoreString GetEnvFolderOrHomeSubfolder(const char* variable, const char* homeSubfolder, bool appendEngineFolder);
// GetEnvFolderOrHomeSubfolder("XDG_CONFIG_HOME", ".config", true), kept once computed (while not empty).
CoreString GetUserConfigFolder();
// GetEnvFolderOrHomeSubfolder("XDG_CACHE_HOME", ".cache", true), kept once computed (while not empty).
CoreString GetUserCacheFolder();
// Forgets the kept folders (the environment changed, as in tests).
void ForgetUserFolders();
