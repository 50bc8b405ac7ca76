// The per-game folder under the user's configuration folder that holds the preferences file, the default
// log file and the single-instance lock: <config>/<company>/<product>, created on first use.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kPlayerPrefsCreatingFolderMessage; // "PlayerPrefs - Creating folder: %s\n"
// The folder name used for the company and the product while no player settings exist.
extern const char* const kPlayerPrefsUnknownFolderName; // "unknown"

// The folder path, its missing levels created. Empty when there is no user configuration folder. Kept for
// the rest of the run only once the player settings exist, so an early "unknown" answer is not fixed.
CoreString GetPlayerPrefsFolder();
// Forgets the kept folder (the environment or the player settings changed, as in tests).
void ForgetPlayerPrefsFolder();
