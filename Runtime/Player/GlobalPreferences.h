// Preferences shared by every game of the user: named strings in "global.prefs" directly in the user
// configuration folder, in the preference-file format; yes/no settings are the strings "yes" and "no".
// Every call reads or rewrites the whole file.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kGlobalPreferencesFileName;        // "global.prefs"
extern const char* const kGlobalPreferencesUnreadableMessage; // an existing file that cannot be read is kept

// The string stored under key; empty when the file cannot be read, the key is absent or holds a number.
CoreString GetGlobalPreference(const char* key);
// Stores value under key and replaces the file atomically. A missing file is created (the folder must
// exist); an existing file that cannot be read is left alone and reported, so its entries are not lost.
void SetGlobalPreference(const char* key, const CoreString& value);
bool GetGlobalBoolPreference(const char* key, bool defaultValue);
void SetGlobalBoolPreference(const char* key, bool value);
