// Seeding, derived values and the four-lane stepping of the xorshift128 generator.
#include "Runtime/Math/Random.h"

#include <immintrin.h>

#include <cmath>
#include <ctime>

namespace
{
const float kTwoPi = 6.2831855f;
const float kFloatMultiplier = 1.1920930e-07f;
}

void RandomState::Seed(int32_t seed)
{
    const uint32_t s = static_cast<uint32_t>(seed);
    x = s;
    y = s * 1812433253u + 1u;
    z = s * 88293849u + 1812433254u;
    w = s * 1790253981u + 1900727103u;
}

int32_t RandomState::Range(int32_t min, int32_t max)
{
    // The span is taken in 32-bit unsigned arithmetic: max - min in signed int would overflow for wide ranges.
    if (min < max)
    {
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + Next() % span);
    }
    if (min > max)
    {
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - Next() % span);
    }
    return min;
}

Vector2f RandomState::InsideUnitCircle()
{
    const float angle = Range(0.0f, kTwoPi);
    const float radius = std::sqrt(Range(0.0f, 1.0f));
    return Vector2f(std::cos(angle) * radius, std::sin(angle) * radius);
}

Vector3f RandomState::OnUnitSphere()
{
    const float z = 1.0f - 2.0f * GetFloat();
    const float angle = Range(0.0f, kTwoPi);
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(std::cos(angle) * r, std::sin(angle) * r, z);
}

Vector3f RandomState::InsideUnitSphere()
{
    const Vector3f p = OnUnitSphere();
    return p * std::pow(GetFloat(), 1.0f / 3.0f);
}

Quaternionf RandomState::Rotation()
{
    Quaternionf q;
    q.x = 1.0f - 2.0f * GetFloat();
    q.y = 1.0f - 2.0f * GetFloat();
    q.z = 1.0f - 2.0f * GetFloat();
    q.w = 1.0f - 2.0f * GetFloat();
    const float length = Magnitude(q);
    q = length < 1e-5f ? Quaternionf::identity() : q / length;
    return q.w < 0.0f ? -q : q;
}

Quaternionf RandomState::RotationUniform()
{
    const float u = Range(0.0f, 1.0f);
    const float a = Range(0.0f, kTwoPi);
    const float b = Range(0.0f, kTwoPi);
    const float s = std::sqrt(1.0f - u), t = std::sqrt(u);
    const Quaternionf q(s * std::sin(a), s * std::cos(a), t * std::sin(b), t * std::cos(b));
    return q.w < 0.0f ? -q : q;
}

namespace
{
RandomState MakeTimeSeededState()
{
    RandomState state;
    state.Seed(static_cast<int32_t>(std::time(nullptr)));
    return state;
}
// Used from the main thread only (scripts); no lock.
RandomState s_ScriptingRandomState = MakeTimeSeededState();
} // namespace

RandomState& GetScriptingRandomState() { return s_ScriptingRandomState; }

RandomState MakeChainedRandomState(uint32_t seed)
{
    RandomState state;
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
    return state;
}

void Random4::Seed(int32_t seed)
{
    static const uint32_t kLaneOffsets[4] = {0, 367, 734, 1101};
    for (int lane = 0; lane < 4; ++lane)
    {
        RandomState state;
        state.Seed(static_cast<int32_t>(static_cast<uint32_t>(seed) + kLaneOffsets[lane]));
        x[lane] = state.x;
        y[lane] = state.y;
        z[lane] = state.z;
        w[lane] = state.w;
    }
}

void Random4::Next(uint32_t out[4])
{
    const __m128i vx = _mm_load_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i vy = _mm_load_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i vz = _mm_load_si128(reinterpret_cast<const __m128i*>(z));
    const __m128i vw = _mm_load_si128(reinterpret_cast<const __m128i*>(w));
    const __m128i t = _mm_xor_si128(vx, _mm_slli_epi32(vx, 11));
    const __m128i nw = _mm_xor_si128(_mm_xor_si128(vw, _mm_srli_epi32(vw, 19)), _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
    _mm_store_si128(reinterpret_cast<__m128i*>(x), vy);
    _mm_store_si128(reinterpret_cast<__m128i*>(y), vz);
    _mm_store_si128(reinterpret_cast<__m128i*>(z), vw);
    _mm_store_si128(reinterpret_cast<__m128i*>(w), nw);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), nw);
}

void Random4::GetFloat(float out[4])
{
    uint32_t words[4];
    Next(words);
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = static_cast<float>(words[lane] & 0x7FFFFF) * kFloatMultiplier;
}
