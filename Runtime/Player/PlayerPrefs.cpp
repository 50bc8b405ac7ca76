#include "Runtime/Player/PlayerPrefs.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerPrefsFolder.h"
#include "Runtime/Startup/StaticHolder.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kUnableToSyncPlayerPrefsMessage = "Unable to synchronize player prefs\n";
const char* const kPlayerPrefsFileName = "prefs";

namespace
{
constinit StaticHolder<PlayerPrefsStore> s_Store(kMemDefault, 16, "PlayerPrefs");
StaticHolderRegistration<PlayerPrefsStore> s_StoreRegistration(s_Store);
// Whether this run's store has met the file yet.
bool s_FileMerged = false;
constinit StaticHolder<PlayerPrefsDeletedCallbackArray> s_DeletedCallbacks(kMemDefault, 16, "PlayerPrefsDeletedCallbacks");
StaticHolderRegistration<PlayerPrefsDeletedCallbackArray> s_DeletedCallbacksRegistration(s_DeletedCallbacks);
} // namespace

namespace PlayerPrefs
{
PlayerPrefsStore& GetStore() { return s_Store.GetOrCreate(); }

void DestroyStore()
{
    s_Store.Destroy();
    s_FileMerged = false;
}

bool SetInt(const CoreString& key, int32_t value) { return GetStore().SetInt(key, value); }
bool SetFloat(const CoreString& key, float value) { return GetStore().SetFloat(key, value); }
bool SetString(const CoreString& key, const CoreString& value) { return GetStore().SetString(key, value); }
int32_t GetInt(const CoreString& key, int32_t defaultValue) { return GetStore().GetInt(key, defaultValue); }
float GetFloat(const CoreString& key, float defaultValue) { return GetStore().GetFloat(key, defaultValue); }
CoreString GetString(const CoreString& key, const CoreString& defaultValue)
{
    return GetStore().GetString(key, defaultValue);
}
bool HasKey(const CoreString& key) { return GetStore().HasKey(key); }
void DeleteKey(const CoreString& key) { GetStore().DeleteKey(key); }
void DeleteAll() { GetStore().DeleteAll(); }

void DeleteAllAndNotify()
{
    // A listener may end the runtime's arrays in between: each invocation fetches the array anew.
    GetPlayerPrefsDeletedCallbacks().Invoke(0);
    DeleteAll();
    GetPlayerPrefsDeletedCallbacks().Invoke(1);
}

void Sync()
{
    const CoreString folder = GetPlayerPrefsFolder();
    if (folder.empty())
    {
        ConsolePrintf("%s", kUnableToSyncPlayerPrefsMessage);
        return;
    }
    const CoreString path = AppendPathName(folder, CoreString(kPlayerPrefsFileName));
    PlayerPrefsStore& store = GetStore();
    if (!store.IsDirty())
    {
        store.ReadFile(path);
        s_FileMerged = true;
        return;
    }
    if (!s_FileMerged)
    {
        // Start-up may set a few preferences before the first save: the file's other entries join them, and
        // the ones set in this run win.
        PlayerPrefsStore file;
        if (file.ReadFile(path))
            store.AddMissingEntries(file);
        s_FileMerged = true;
    }
    store.WriteFile(path);
}
} // namespace PlayerPrefs

PlayerPrefsDeletedCallbackArray& GetPlayerPrefsDeletedCallbacks()
{
    return s_DeletedCallbacks.GetOrCreate();
}
