#include "Runtime/Player/PlayerPrefsFolder.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Utilities/FileNameValidity.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/UserFolders.h"

const char* const kPlayerPrefsCreatingFolderMessage = "PlayerPrefs - Creating folder: %s\n";
const char* const kPlayerPrefsUnknownFolderName = "unknown";

namespace
{
// Main thread only, like every caller of the preferences.
CoreString* s_PlayerPrefsFolder = nullptr;

CoreString& CachedFolder()
{
    if (s_PlayerPrefsFolder == nullptr)
        s_PlayerPrefsFolder = TOLVO_NEW(CoreString, kMemString)(kMemString);
    return *s_PlayerPrefsFolder;
}

void AppendLevel(CoreString& path, const CoreString& name)
{
    CoreString safe = MakeValidFileName(name);
    // A name that cannot be a file name at all (empty, or a reserved device name) must not collapse the
    // level into its parent, where another game's files live.
    if (safe.empty())
        safe = kPlayerPrefsUnknownFolderName;
    path = AppendPathName(path, safe);
    if (!IsDirectoryCreated(path))
    {
        ConsolePrintf(kPlayerPrefsCreatingFolderMessage, path.c_str());
        CreateDirectoryRecursive(path);
    }
}
} // namespace

CoreString GetPlayerPrefsFolder()
{
    CoreString& cached = CachedFolder();
    if (!cached.empty())
        return cached;
    CoreString path = GetUserConfigFolder();
    if (path.empty())
        return path;
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    const CoreString unknown(kPlayerPrefsUnknownFolderName);
    AppendLevel(path, settings != nullptr ? settings->GetCompanyName() : unknown);
    AppendLevel(path, settings != nullptr ? settings->GetProductName() : unknown);
    if (settings != nullptr)
        cached = path;
    return path;
}

void ForgetPlayerPrefsFolder()
{
    if (s_PlayerPrefsFolder != nullptr)
        s_PlayerPrefsFolder->clear();
}
