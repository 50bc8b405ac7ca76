// The folders the player works with (its executable, data folder, managed assemblies, the user's data,
// cache and configuration folders), the engine's current directory, and unique paths and temporary folders
// named by random GUIDs.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kTemporaryCacheDirectoryExistsMessage; // "Temporary cache directory '%s' exists"
extern const char* const kTemporaryCacheDirectoryFailedMessage; // "Failed to create temporary cache directory '%s'"
extern const char* const kUniqueTempFilePrefix;                 // "Temp/TolvoTempFile-"

void SetApplicationPath(const CoreString& path);
CoreString GetApplicationPath();
CoreString GetApplicationFolder();
CoreString GetDataFolderFromFileSystem();
CoreString GetManagedFolder();
// The user's folders as the file system's local handler answers them; on Linux the one rule of
// Platform/Linux/UserFolders ($XDG_*_HOME, else the folder under $HOME, each joined with "tolvo3d").
CoreString GetUserDataFolderFromFileSystem();
CoreString GetUserCacheFolderFromFileSystem();
CoreString GetUserConfigFolderFromFileSystem();

// The engine's current directory; changing it never changes the process's working directory.
void SetCurrentDirectory(const CoreString& path);
void ClearCurrentDirectory();
CoreString GetCurrentDirectory();
// The part of path below the current directory (ASCII case ignored in the comparison), or empty.
CoreString GetPathRelativeToCurrentDirectory(const CoreString& path);
// The target of a symbolic link (every link followed), else path itself.
CoreString ResolveSymbolicLink(const CoreString& path);

// prefix followed directly by a new GUID's text, such that no file exists there.
CoreString GetUniquePathWithPrefix(const CoreString& prefix);
// folder joined with a new GUID's text, such that no file exists there.
CoreString GetUniquePathInFolder(const CoreString& folder);
CoreString GetUniqueTempFilePath();
// Whether an empty file can be created in folder. Only a file this call created itself is removed again.
bool IsFolderWritable(const CoreString& folder);
// A new folder named prefix + GUID text, trying up to attempts times; empty when every attempt failed.
CoreString CreateTemporaryCacheDirectory(const CoreString& prefix, int attempts);
// An empty folder of that name in the user cache folder; its path, or empty. name must be one plain name
// component: empty names, ".", ".." and names holding '/' are refused, so the recursive delete stays
// inside the cache folder.
CoreString RecreateUserCacheSubfolder(const char* name);
