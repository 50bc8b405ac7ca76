// AnimationCurve::Evaluate on cache hits and misses for curves of 2, 16 and 256 keys, beside the uncached
// evaluator and a plain std::upper_bound + Hermite reference over a std::vector (the C++ standard library).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
AnimationCurve MakeBenchCurve(int keyCount)
{
    AnimationCurve curve;
    for (int i = 0; i < keyCount; ++i)
    {
        Keyframe k(static_cast<float>(i), static_cast<float>((i * 7919) % 13) * 0.25f);
        k.inSlope = k.outSlope = static_cast<float>((i * 31) % 5) - 2.0f;
        curve.m_Curve.push_back(k);
    }
    return curve;
}

std::vector<float> RandomTimes(float from, float span)
{
    std::vector<float> times(1024);
    uint32_t seed = 12345u;
    for (float& t : times)
    {
        seed = seed * 1664525u + 1013904223u;
        t = from + static_cast<float>(seed >> 8) / 16777216.0f * span;
    }
    return times;
}

// Times that all fall inside the middle segment: every call after the first is a cache hit.
void BM_EvaluateHit(benchmark::State& state)
{
    AnimationCurve curve = MakeBenchCurve(static_cast<int>(state.range(0)));
    const std::vector<float> times = RandomTimes(static_cast<float>(state.range(0) / 2 - 1), 0.999f);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        i = (i + 1) & 1023;
    }
}

// Each call moves to the next segment (wrapping at the end) with the cache span cleared but its index kept:
// a miss served by the hint search.
void BM_EvaluateMissNearHint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    AnimationCurve curve = MakeBenchCurve(n);
    int segment = 0;
    for (auto _ : state)
    {
        segment = segment + 1 < n - 1 ? segment + 1 : 0;
        curve.m_Cache.time = std::numeric_limits<float>::infinity();
        benchmark::DoNotOptimize(curve.Evaluate(segment + 0.5f));
    }
}

// Times anywhere on the curve with the cache invalidated (no hint): misses through the binary search.
void BM_EvaluateMissRandom(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    AnimationCurve curve = MakeBenchCurve(n);
    const std::vector<float> times = RandomTimes(0.0f, static_cast<float>(n - 1));
    size_t i = 0;
    for (auto _ : state)
    {
        curve.InvalidateCache();
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        i = (i + 1) & 1023;
    }
}

void BM_EvaluateWithoutCache(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    AnimationCurve curve = MakeBenchCurve(n);
    float t = 0.0f;
    for (auto _ : state)
    {
        t += 0.37f;
        if (t >= static_cast<float>(n - 1))
            t -= static_cast<float>(n - 1);
        benchmark::DoNotOptimize(curve.EvaluateWithoutCache(t));
    }
}

// Reference: std::upper_bound over a std::vector of keys, then the Hermite form, with no cache.
void BM_StdUpperBoundHermite(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const AnimationCurve curve = MakeBenchCurve(n);
    const std::vector<Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    float t = 0.0f;
    for (auto _ : state)
    {
        t += 0.37f;
        if (t >= static_cast<float>(n - 1))
            t -= static_cast<float>(n - 1);
        auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
        const size_t r = std::min<size_t>(static_cast<size_t>(it - keys.begin()), keys.size() - 1);
        const size_t l = r > 0 ? r - 1 : 0;
        benchmark::DoNotOptimize(HermiteInterpolate(t, keys[l], keys[r]));
    }
}
} // namespace

BENCHMARK(BM_EvaluateHit)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_EvaluateMissNearHint)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_EvaluateMissRandom)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_EvaluateWithoutCache)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_StdUpperBoundHermite)->Arg(2)->Arg(16)->Arg(256);
