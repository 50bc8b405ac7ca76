// The running game's preferences: one store for the whole run, the operations scripts and native code call
// on it, and `PlayerPrefs::Sync`, the only operation that touches the "prefs" file.
#pragma once

#include <cstdint>

#include "Runtime/Player/PlayerPrefsStore.h"
#include "Runtime/Startup/FixedCallbackArray.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kUnableToSyncPlayerPrefsMessage; // "Unable to synchronize player prefs\n"
extern const char* const kPlayerPrefsFileName;            // "prefs"

namespace PlayerPrefs
{
bool SetInt(const CoreString& key, int32_t value);
bool SetFloat(const CoreString& key, float value);
bool SetString(const CoreString& key, const CoreString& value);
int32_t GetInt(const CoreString& key, int32_t defaultValue = 0);
float GetFloat(const CoreString& key, float defaultValue = 0.0f);
CoreString GetString(const CoreString& key, const CoreString& defaultValue = CoreString());
bool HasKey(const CoreString& key);
void DeleteKey(const CoreString& key);
void DeleteAll();
// Writes the store when anything changed, else reloads the file. The first call of a run that finds the
// store changed first takes in the file's entries for keys not set yet, so values set at start-up do not
// replace the whole file.
void Sync();

// The store itself (created on first use).
PlayerPrefsStore& GetStore();
// Destroys the store and forgets the first-sync state (runtime clean-up, and tests).
void DestroyStore();

// Scripts' DeleteAll: the preferences-deleted listeners are told before (argument 0) and after (argument 1)
// the store is emptied, so services that keep values in the preferences forget them. The file is written by
// the next Sync, not here.
void DeleteAllAndNotify();
} // namespace PlayerPrefs

// The preferences-deleted listeners (made on first use, released at the runtime's clean-up); each receives 0
// before and 1 after a script's DeleteAll empties the store.
typedef FixedCallbackArray<int32_t> PlayerPrefsDeletedCallbackArray;
PlayerPrefsDeletedCallbackArray& GetPlayerPrefsDeletedCallbacks();
