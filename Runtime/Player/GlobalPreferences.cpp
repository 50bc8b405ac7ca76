#include "Runtime/Player/GlobalPreferences.h"

#include <cerrno>

#include <sys/stat.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerPrefsStore.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/UserFolders.h"

const char* const kGlobalPreferencesFileName = "global.prefs";
const char* const kGlobalPreferencesUnreadableMessage =
    "Global preferences file '%s' cannot be read; it is left unchanged";

namespace
{
CoreString GlobalPreferencesPath()
{
    const CoreString folder = GetUserConfigFolder();
    if (folder.empty())
        return folder;
    return AppendPathName(folder, CoreString(kGlobalPreferencesFileName));
}
} // namespace

CoreString GetGlobalPreference(const char* key)
{
    const CoreString path = GlobalPreferencesPath();
    PlayerPrefsStore store;
    if (path.empty() || !store.ReadFile(path))
        return CoreString();
    return store.GetString(CoreString(key), CoreString());
}

void SetGlobalPreference(const char* key, const CoreString& value)
{
    const CoreString path = GlobalPreferencesPath();
    if (path.empty())
        return;
    PlayerPrefsStore store;
    struct stat status;
    const bool missing = stat(path.c_str(), &status) != 0 && errno == ENOENT;
    if (!missing && !store.ReadFile(path))
    {
        ReportLogString(Format(kGlobalPreferencesUnreadableMessage, path.c_str()), 0, __FILE__, __LINE__,
                        kLogModeError, 0, 0, 0);
        return;
    }
    if (!store.SetString(CoreString(key), value))
        return;
    store.WriteFile(path);
}

bool GetGlobalBoolPreference(const char* key, bool defaultValue)
{
    const CoreString text = GetGlobalPreference(key);
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

void SetGlobalBoolPreference(const char* key, bool value)
{
    SetGlobalPreference(key, CoreString(value ? "yes" : "no"));
}
