// The cloth unit's private random generator, started from seed 1 before main and stepped when cloth needs
// random numbers.
#pragma once

#include "Runtime/Math/Random.h"

inline constexpr uint32_t kClothRandomSeed = 1;

RandomState& GetClothRandomState();
