// The player's data folder: found once at start-up (the executable's name followed by "_Data" beside it)
// and asked by the file system and the loaders afterwards.
#pragma once

#include "Runtime/Strings/CoreString.h"

// Empty until the player's start-up has stored it.
CoreString GetDataFolder();
void SetDataFolder(const CoreString& folder);
// The data folder joined with "StreamingAssets" (files shipped as they are, beside the serialized data).
CoreString GetStreamingAssetsPath();
