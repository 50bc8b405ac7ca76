// The state cache on the draw path: GL calls for a frame of 1,000 draws that repeat the same state and bindings
// with caching on against caching off, and the cost of a wrapper setter against a direct call through the
// entry table.
#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/opengles/GLCallWrapper.h"
#include "Runtime/GfxDevice/opengles/GLTestSupport.h"

namespace
{
constexpr int kDrawsPerFrame = 1000;

void DrawFrame(GLCallWrapper& wrapper, GLContextBoundName vertexArray)
{
    for (int draw = 0; draw < kDrawsPerFrame; ++draw)
    {
        wrapper.UseProgram(3, false);
        wrapper.BindVertexArray(vertexArray);
        wrapper.BindElementArrayBuffer(4, 2);
        wrapper.SetVertexAttrib(0, 5, 1, 3, 32, 0);
        wrapper.SetVertexAttrib(1, 5, 1, 2, 32, 12);
        wrapper.Enable(kGLCapDepthTest);
        wrapper.Disable(kGLCapBlend);
        wrapper.BindTexture(0, 6, GL_TEXTURE_2D);
        wrapper.BindSampler(0, 7);
        wrapper.BindUniformBufferBase(0, 8);
        wrapper.DrawElements(0, 0, 36, 0, 1, 2);
    }
}

// Counters: calls per frame with caching on and off (the driver sees the first) and their ratio.
void BM_GLFrameCallsCachedVsUncached(benchmark::State& state)
{
    GLCallWrapper wrapper;
    CountingGLTable table(wrapper.api);
    table.recordArguments = false;
    const GLContextBoundName vertexArray = wrapper.GenVertexArray();
    int64_t cached = 0;
    int64_t uncached = 0;
    for (auto _ : state)
    {
        wrapper.SetCachingEnabled(false);
        table.Clear();
        DrawFrame(wrapper, vertexArray);
        uncached = table.callCount;
        wrapper.SetCachingEnabled(true);
        table.Clear();
        DrawFrame(wrapper, vertexArray);
        cached = table.callCount;
    }
    state.counters["calls_cached"] = double(cached);
    state.counters["calls_uncached"] = double(uncached);
    state.counters["draws"] = kDrawsPerFrame;
    state.counters["ratio_cached_to_uncached"] = uncached > 0 ? double(cached) / double(uncached) : 0.0;
}
BENCHMARK(BM_GLFrameCallsCachedVsUncached)->Unit(benchmark::kMicrosecond);

// A redundant setter that the cache skips.
void BM_GLWrapperSetterCached(benchmark::State& state)
{
    GLCallWrapper wrapper;
    CountingGLTable table(wrapper.api);
    table.recordArguments = false;
    wrapper.SetCachingEnabled(true);
    GLuint program = 3;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(program);
        wrapper.UseProgram(program, false);
    }
}
BENCHMARK(BM_GLWrapperSetterCached);

// A setter whose value changes every time: compare, store and the call through the table.
void BM_GLWrapperSetterChanging(benchmark::State& state)
{
    GLCallWrapper wrapper;
    CountingGLTable table(wrapper.api);
    table.recordArguments = false;
    table.glUseProgram = nullptr;
    wrapper.SetCachingEnabled(true);
    GLuint program = 0;
    for (auto _ : state)
    {
        ++program;
        wrapper.UseProgram(program, false);
    }
}
BENCHMARK(BM_GLWrapperSetterChanging);

// The reference: glUseProgram straight through the entry table, with the same counting slot behind it.
void BM_GLDirectEntryTableCall(benchmark::State& state)
{
    GLApi api;
    CountingGLTable table(api);
    table.recordArguments = false;
    table.glUseProgram = nullptr;
    GLuint program = 0;
    for (auto _ : state)
    {
        ++program;
        api.glUseProgram(program);
    }
}
BENCHMARK(BM_GLDirectEntryTableCall);
} // namespace
