// The project's active colour space as rendering code asks for it, safe before the player settings exist.
#pragma once

#include <cstdint>

enum ColorSpace : int32_t
{
    kUninitializedColorSpace = -1, // no player settings loaded yet; callers treat it as gamma
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

// The player settings' active colour space, or -1 while no player settings object exists.
int32_t GetActiveColorSpace();
