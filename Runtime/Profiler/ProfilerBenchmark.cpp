// A begin/end sample pair on 1 and 8 threads while the profiler thread writes the ".raw" stream, against
// appending the same two 15-byte records (clock read included) to a per-thread std::vector. The stream's file
// is a link to /dev/null, so the figures show the writers and the dispatcher, not the disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerBlockWriter.h"

namespace
{
void StartProfiler()
{
    if (Profiler::Get() != nullptr)
        return;
    Profiler::Initialize();
    char folder[] = "/tmp/tolvo-profiler-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    const std::string link = std::string(folder) + "/capture.raw";
    if (symlink("/dev/null", link.c_str()) != 0)
        return;
    Profiler::Get()->SetLogPath(CoreString(link.c_str()));
    Profiler::Get()->SetBinaryLogEnabled(true);
    Profiler::Get()->SetEnabled(true);
}

void BM_Profiler_SamplePair(benchmark::State& state)
{
    StartProfiler();
    Profiler* profiler = Profiler::Get();
    const bool registered = profiler->GetThreadBuffer() != nullptr;
    if (!registered)
        profiler->InitializeUnknownThread();
    for (auto _ : state)
    {
        profiler->EmitSampleEvent(1, kProfilerMessageSampleBegin);
        profiler->EmitSampleEvent(1, kProfilerMessageSampleEnd);
    }
    if (!registered)
        profiler->CleanupThread();
    else if (state.thread_index() == 0)
        profiler->NewFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Profiler_SamplePair)->Threads(1)->Threads(8)->UseRealTime();

void AppendRecord(std::vector<uint8_t>& out, uint16_t kind, uint32_t marker)
{
    uint8_t record[15];
    const int64_t time = GetProfilerTime();
    std::memcpy(record, &kind, 2);
    record[2] = 0;
    std::memcpy(record + 3, &marker, 4);
    std::memcpy(record + 7, &time, 8);
    out.insert(out.end(), record, record + sizeof(record));
}

void BM_Vector_SamplePair(benchmark::State& state)
{
    thread_local std::vector<uint8_t> records;
    records.reserve(1 << 24);
    for (auto _ : state)
    {
        AppendRecord(records, kProfilerMessageSampleBegin, 1);
        AppendRecord(records, kProfilerMessageSampleEnd, 1);
        if (records.size() > (1 << 24) - 64)
            records.clear();
    }
    benchmark::DoNotOptimize(records.data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Vector_SamplePair)->Threads(1)->Threads(8)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
