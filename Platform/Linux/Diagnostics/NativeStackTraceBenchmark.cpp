// Raw stack capture with its hash against libunwind's unw_backtrace of the same depth, from a stack 24 calls
// deep (the capture's own frame counted the same way in both), and the hash alone over as many frames.
#include <benchmark/benchmark.h>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include "Platform/Linux/Diagnostics/NativeStackTrace.h"

namespace
{
const int kDepth = 32;

template <class Body>
__attribute__((noinline)) void AtDepth(int depth, const Body& body)
{
    if (depth == 0)
        body();
    else
        AtDepth(depth - 1, body);
    asm volatile("");
}

void BM_CaptureStackFramesWithHash(benchmark::State& state)
{
    AtDepth(24, [&] {
        void* frames[kDepth + 1];
        for (auto _ : state)
        {
            // maxFrames + 1: kDepth frames kept, then the null entry.
            benchmark::DoNotOptimize(CaptureStackFrames(frames, kDepth + 1, 0));
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(BM_CaptureStackFramesWithHash);

void BM_UnwBacktrace(benchmark::State& state)
{
    AtDepth(24, [&] {
        void* frames[kDepth];
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(unw_backtrace(frames, kDepth));
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(BM_UnwBacktrace);
} // namespace

namespace
{
// The hash is a serial chain over the frames: this is what the capture adds to the walk.
void BM_HashOnly(benchmark::State& state)
{
    void* frames[32];
    for (int i = 0; i < 32; ++i)
        frames[i] = reinterpret_cast<void*>(uintptr_t(0x555555554000 + i * 0x123));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(HashStackFrames(frames, 32));
    }
}
BENCHMARK(BM_HashOnly);
} // namespace
BENCHMARK_MAIN();
