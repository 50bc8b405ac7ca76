// The private random generators of the four legacy particle units. Each starts from its own seed before main,
// and a callback in EngineCallbacks array 0 puts it back to that start each time the array fires, so the
// same sequence follows.
#pragma once

#include "Runtime/Math/Random.h"

enum LegacyParticleRandomUnit : int32_t
{
    kParticleAnimatorRandom = 0,        // seed 2
    kEllipsoidParticleEmitterRandom = 1, // seed 3
    kMeshParticleEmitterRandom = 2,     // seed 4
    kParticleEmitterBaseRandom = 3,     // seed 5
    kLegacyParticleRandomUnitCount = 4
};

uint32_t GetLegacyParticleRandomSeed(LegacyParticleRandomUnit unit);
RandomState& GetLegacyParticleRandomState(LegacyParticleRandomUnit unit);
