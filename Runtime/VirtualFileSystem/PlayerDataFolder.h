// The player's data folder: found once at start-up (the executable's name followed by "_Data" beside it)
// and asked by the file system and the loaders afterwards.
#pragma once

#include "Runtime/Strings/CoreString.h"

// Empty until the player's start-up has stored it.
CoreString GetDataFolder();
void SetDataFolder(const CoreString& folder);
