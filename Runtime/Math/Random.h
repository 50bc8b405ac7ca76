// The engine's xorshift128 pseudo-random generator (RandomState), the four-lane variant stepped with vector
// instructions (Random4), and the single global state of the scripting API's Random class.
#pragma once

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

struct RandomState
{
    uint32_t x, y, z, w;

    void Seed(int32_t seed);
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // [0, 1]: the multiplier (bits 0x34000001) maps 0x7FFFFF to exactly 1.0.
    float GetFloat() { return static_cast<float>(Next() & 0x7FFFFF) * 1.1920930e-07f; }
    // a * e + (1 - e) * b for the next float e.
    float Range(float a, float b)
    {
        const float e = GetFloat();
        return a * e + (1.0f - e) * b;
    }
    // The scripting API's integer range: [min, max) when min < max, (max, min] when min > max.
    int32_t Range(int32_t min, int32_t max);
    Vector2f InsideUnitCircle();
    Vector3f OnUnitSphere();
    Vector3f InsideUnitSphere();
    Quaternionf Rotation();
    Quaternionf RotationUniform();
};

RandomState& GetScriptingRandomState();

// The start state of a unit's private generator: x = seed, then y, z and w each the previous word times
// 1812433253 plus 1 (modulo 2^32).
RandomState MakeChainedRandomState(uint32_t seed);

// Four RandomStates interleaved by word: x of lanes 0-3, then y, z and w.
struct alignas(16) Random4
{
    uint32_t x[4], y[4], z[4], w[4];

    // Lanes are seeded with seed, seed + 367, seed + 734 and seed + 1101.
    void Seed(int32_t seed);
    // Steps all four lanes and returns the new w words.
    void Next(uint32_t out[4]);
    // Four floats in [0, 1].
    void GetFloat(float out[4]);
};
