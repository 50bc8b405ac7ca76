// Where the files of a bundle archive appear under "archive:/": bundles made by the build pipeline name their
// files with one of three fixed prefixes, and such an archive's files live in a folder named after its first
// file; any other archive's files sit directly under the prefix.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kArchiveMountPrefix; // "archive:/"

// The name begins with "BuildPlayer-", "CustomAssetBundle" or "CAB" (case-sensitive).
bool IsInternalBundleFileName(const CoreString& name);
// "<last component without extension>/" for an internal name, otherwise empty.
CoreString GetInternalBundleFolderName(const CoreString& name);
// "archive:/" followed by the folder name.
CoreString GetInternalBundleMountPath(const CoreString& name);
// The path of a file of the archive whose first file is firstFileName.
CoreString GetBundleArchiveFilePath(const CoreString& firstFileName, const CoreString& fileName);
// Whether an archive entry name may become a path under "archive:/" (and name a data folder): not empty,
// not absolute, no "." or ".." component, no empty component and no control byte.
bool IsSafeArchiveEntryPath(const CoreString& path);
