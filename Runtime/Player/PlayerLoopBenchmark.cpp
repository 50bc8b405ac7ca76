// Benchmarks of the frame driver. One empty frame: the default loop's 123 nodes walked with the 115 entry slots
// holding empty functions (the FixedUpdate phase once, as a script loop of the same shape without the fixed
// condition runs it, and the default loop itself with no fixed step due), against a plain array of 115 function
// pointers called in a loop. The limiter: TimeManager::Sync at 60 frames per second against a plain
// clock_nanosleep(TIMER_ABSTIME) loop on the same period, with the mean spacing of returns, their jitter and
// the CPU time each frame costs (the limiter's spin) as counters.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
template <int Slot>
__attribute__((noinline)) void EmptyEntry()
{
    benchmark::ClobberMemory();
}

template <int... Slots>
void FillEmptySlots(std::integer_sequence<int, Slots...>)
{
    PlayerLoopFunction functions[] = {&EmptyEntry<Slots>...};
    for (int slot = 0; slot < kPlayerLoopEntryCount; ++slot)
        *GetPlayerLoopEntrySlot(slot) = functions[slot];
}

template <int... Slots>
std::vector<PlayerLoopFunction> EmptyFunctions(std::integer_sequence<int, Slots...>)
{
    return {&EmptyEntry<Slots>...};
}

void BM_PlayerLoopEmptyFrame(benchmark::State& state)
{
    const PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    FillEmptySlots(std::make_integer_sequence<int, kPlayerLoopEntryCount>());
    ReleaseAllPlayerLoops();
    dynamic_array<PlayerLoopSystemInternal> records = GetDefaultPlayerLoopDescription();
    for (PlayerLoopSystemInternal& record : records)
        record.loopConditionFunction = 0; // the fixed phase runs once per frame
    SetScriptPlayerLoop(records.data(), static_cast<int32_t>(records.size()));
    PlayerLoop();
    for (auto _ : state)
        PlayerLoop();
    state.counters["entries"] = kPlayerLoopEntryCount;
    ReleaseAllPlayerLoops();
    GetPlayerLoopCallbacks() = saved;
}
BENCHMARK(BM_PlayerLoopEmptyFrame);

void BM_PlayerLoopDefaultFrameNoFixedStep(benchmark::State& state)
{
    const PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    FillEmptySlots(std::make_integer_sequence<int, kPlayerLoopEntryCount>());
    ReleaseAllPlayerLoops();
    PlayerLoop();
    for (auto _ : state)
        PlayerLoop();
    state.counters["entries"] = kPlayerLoopEntryCount - 14;
    ReleaseAllPlayerLoops();
    GetPlayerLoopCallbacks() = saved;
}
BENCHMARK(BM_PlayerLoopDefaultFrameNoFixedStep);

void BM_PlainFunctionPointerArray(benchmark::State& state)
{
    std::vector<PlayerLoopFunction> functions = EmptyFunctions(std::make_integer_sequence<int, kPlayerLoopEntryCount>());
    PlayerLoopFunction* volatile table = functions.data();
    for (auto _ : state)
    {
        PlayerLoopFunction* f = table;
        for (int i = 0; i < kPlayerLoopEntryCount; ++i)
            f[i]();
    }
    state.counters["entries"] = kPlayerLoopEntryCount;
}
BENCHMARK(BM_PlainFunctionPointerArray);

double ThreadCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double MonotonicSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const double kPeriod = 1.0 / 60.0 - 0.0001;

void ReportSpacing(benchmark::State& state, const std::vector<double>& returns, double cpu)
{
    double sum = 0.0, sumSquares = 0.0, shortest = 1e9, longest = 0.0;
    const size_t n = returns.size() - 1;
    for (size_t i = 0; i < n; ++i)
    {
        const double spacing = returns[i + 1] - returns[i];
        sum += spacing;
        sumSquares += spacing * spacing;
        shortest = std::min(shortest, spacing);
        longest = std::max(longest, spacing);
    }
    state.counters["min_us"] = shortest * 1e6;
    state.counters["max_us"] = longest * 1e6;
    const double mean = sum / static_cast<double>(n);
    state.counters["spacing_us"] = mean * 1e6;
    state.counters["target_us"] = kPeriod * 1e6;
    state.counters["jitter_us"] = std::sqrt(std::max(0.0, sumSquares / static_cast<double>(n) - mean * mean)) * 1e6;
    state.counters["cpu_us_per_frame"] = cpu / static_cast<double>(returns.size()) * 1e6;
}

void BM_TimeManagerSync60(benchmark::State& state)
{
    EnsureObjectModelForTests();
    TimeManager* time = static_cast<TimeManager*>(ProduceObject(
        TimeManager::GetClassType(), TimeManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    time->Sync(60.0f);
    std::vector<double> returns;
    returns.reserve(state.max_iterations);
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
    {
        time->Sync(60.0f);
        returns.push_back(MonotonicSeconds());
    }
    ReportSpacing(state, returns, ThreadCpuSeconds() - cpuStart);
    DeleteObject(time);
}
BENCHMARK(BM_TimeManagerSync60)->Iterations(120)->UseRealTime();

void BM_ClockNanosleepAbsolute60(benchmark::State& state)
{
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long periodNs = static_cast<long>(kPeriod * 1e9);
    std::vector<double> returns;
    returns.reserve(state.max_iterations);
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
    {
        next.tv_nsec += periodNs;
        while (next.tv_nsec >= 1000000000L)
            next.tv_nsec -= 1000000000L, ++next.tv_sec;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0)
        {
        }
        returns.push_back(MonotonicSeconds());
    }
    ReportSpacing(state, returns, ThreadCpuSeconds() - cpuStart);
}
BENCHMARK(BM_ClockNanosleepAbsolute60)->Iterations(120)->UseRealTime();
} // namespace
