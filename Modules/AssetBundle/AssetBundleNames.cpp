#include "Modules/AssetBundle/AssetBundleNames.h"

#include <cstring>

#include "Runtime/Caching/CacheLayout.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kArchiveMountPrefix = "archive:/";

namespace
{
const char* const kInternalPrefixes[] = {"BuildPlayer-", "CustomAssetBundle", "CAB"};
}

bool IsInternalBundleFileName(const CoreString& name)
{
    for (const char* prefix : kInternalPrefixes)
    {
        const size_t length = std::strlen(prefix);
        if (name.size() >= length && std::memcmp(name.data(), prefix, length) == 0)
            return true;
    }
    return false;
}

CoreString GetInternalBundleFolderName(const CoreString& name)
{
    if (!IsInternalBundleFileName(name))
        return CoreString();
    CoreString folder = DeletePathNameExtension(GetLastPathNameComponent(name));
    folder.append("/");
    return folder;
}

CoreString GetInternalBundleMountPath(const CoreString& name)
{
    CoreString path(kArchiveMountPrefix);
    path.append(GetInternalBundleFolderName(name));
    return path;
}

CoreString GetBundleArchiveFilePath(const CoreString& firstFileName, const CoreString& fileName)
{
    return AppendPathName(GetInternalBundleMountPath(firstFileName), fileName);
}

bool IsSafeArchiveEntryPath(const CoreString& path)
{
    for (size_t i = 0; i < path.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    // The same rule as a path joined below a cache folder: it must stay below the folder it is joined to.
    return IsSafeRelativeCachePath(path);
}
