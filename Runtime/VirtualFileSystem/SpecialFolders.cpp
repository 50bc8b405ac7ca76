#include "Runtime/VirtualFileSystem/SpecialFolders.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kTemporaryCacheDirectoryExistsMessage = "Temporary cache directory '%s' exists";
const char* const kTemporaryCacheDirectoryFailedMessage = "Failed to create temporary cache directory '%s'";
const char* const kUniqueTempFilePrefix = "Temp/TolvoTempFile-";

namespace
{
const char* const kFolderWritableProbePrefix = "TolvoTempFile-";

CoreString WithNewGUID(const CoreString& prefix)
{
    char text[32];
    GUIDToString(GenerateGUID(), text);
    CoreString candidate(prefix);
    candidate.append(text, sizeof(text));
    return candidate;
}
} // namespace

void SetApplicationPath(const CoreString& path) { GetFileSystem().SetApplicationPath(path.c_str()); }
CoreString GetApplicationPath() { return GetFileSystem().GetApplicationPath(); }
CoreString GetApplicationFolder() { return GetFileSystem().GetApplicationFolder(); }
CoreString GetDataFolderFromFileSystem() { return GetFileSystem().GetDataFolder(); }
CoreString GetManagedFolder() { return GetFileSystem().GetManagedFolder(); }
CoreString GetUserDataFolderFromFileSystem() { return GetFileSystem().GetUserDataFolder(); }
CoreString GetUserCacheFolderFromFileSystem() { return GetFileSystem().GetUserCacheFolder(); }
CoreString GetUserConfigFolderFromFileSystem() { return GetFileSystem().GetUserConfigFolder(); }

void SetCurrentDirectory(const CoreString& path) { GetFileSystem().SetCurrentDirectory(path); }
void ClearCurrentDirectory() { GetFileSystem().SetCurrentDirectory(CoreString(kMemString)); }
CoreString GetCurrentDirectory() { return GetFileSystem().GetCurrentDirectory(); }

CoreString GetPathRelativeToCurrentDirectory(const CoreString& path)
{
    const CoreString lowerPath = ToLower(path);
    CoreString lowerDirectory = ToLower(GetCurrentDirectory());
    lowerDirectory.push_back('/');
    if (lowerPath.size() <= lowerDirectory.size() - 1 ||
        std::memcmp(lowerPath.data(), lowerDirectory.data(), lowerDirectory.size()) != 0)
        return CoreString(kMemString);
    return StripLeadingSlash(CoreString(path.data() + lowerDirectory.size(), path.size() - lowerDirectory.size(), kMemString));
}

CoreString ResolveSymbolicLink(const CoreString& path)
{
    CoreString result(path);
    if (path.empty())
        return result;
    FileEntry entry(path.c_str());
    if (!entry.IsSymbolicLink())
        return result;
    FileEntry resolved;
    if (entry.ResolveSymbolicLink(&resolved))
        return CoreString(resolved.GetPath(), kMemString);
    return result;
}

CoreString GetUniquePathWithPrefix(const CoreString& prefix)
{
    CoreString candidate = WithNewGUID(prefix);
    while (IsFileCreated(candidate))
        candidate = WithNewGUID(prefix);
    return candidate;
}

CoreString GetUniquePathInFolder(const CoreString& folder)
{
    CoreString candidate = AppendPathName(folder, GUIDToString(GenerateGUID()));
    while (IsFileCreated(candidate))
        candidate = AppendPathName(folder, GUIDToString(GenerateGUID()));
    return candidate;
}

CoreString GetUniqueTempFilePath() { return GetUniquePathWithPrefix(CoreString(kUniqueTempFilePrefix, kMemString)); }

bool IsFolderWritable(const CoreString& folder)
{
    const CoreString prefix = AppendPathName(folder, CoreString(kFolderWritableProbePrefix, kMemString));
    const CoreString path = GetUniquePathWithPrefix(prefix);
    FileEntry entry(path.c_str());
    // Created exclusively, so a file that is deleted here is always the probe this call made.
    const bool created = entry.CreateAsFile();
    if (created)
        entry.Delete(false);
    return created;
}

CoreString CreateTemporaryCacheDirectory(const CoreString& prefix, int attempts)
{
    for (int i = 0; i < attempts; ++i)
    {
        const CoreString candidate = WithNewGUID(prefix);
        FileEntry entry(candidate.c_str());
        if (entry.Exists())
        {
            WarningString(Format(kTemporaryCacheDirectoryExistsMessage, candidate.c_str()).c_str());
            continue;
        }
        if (entry.CreateDirectory())
            return candidate;
        WarningString(Format(kTemporaryCacheDirectoryFailedMessage, candidate.c_str()).c_str());
    }
    return CoreString(kMemString);
}

CoreString RecreateUserCacheSubfolder(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr || std::strcmp(name, ".") == 0 ||
        std::strcmp(name, "..") == 0)
        return CoreString(kMemString);
    const CoreString cache = GetUserCacheFolderFromFileSystem();
    if (cache.empty())
        return CoreString(kMemString);
    const CoreString path = AppendPathName(cache, CoreString(name, kMemString));
    DeleteFileOrDirectoryIfExists(path.c_str(), true);
    if (CreateDirectoryRecursive(path))
        return path;
    return CoreString(kMemString);
}
