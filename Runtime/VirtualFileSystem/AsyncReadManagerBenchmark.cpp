// Throughput of the asynchronous read manager (queued and synchronous reads through its file cache) against
// plain pread on a kept file descriptor and against opening the file for every block. The counter
// "opens_per_1000_reads" shows what the cache of open files saves.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/AsyncReadManager.h"

namespace
{
constexpr uint32_t kFileSize = 16u << 20;

// A 16 MiB file in a fresh temporary folder, made once per process and removed at exit.
struct BenchmarkFolder
{
    std::string folder;
    std::string file;
    ~BenchmarkFolder()
    {
        if (!file.empty())
            unlink(file.c_str());
        if (!folder.empty())
            rmdir(folder.c_str());
    }
};

const std::string& BenchmarkFile()
{
    static BenchmarkFolder made;
    static std::string path = [] {
        char pattern[] = "/tmp/tolvo-asyncread-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return std::string();
        made.folder = pattern;
        std::string file = made.folder + "/blocks.bin";
        made.file = file;
        std::vector<uint8_t> bytes(kFileSize);
        for (uint32_t i = 0; i < kFileSize; ++i)
            bytes[i] = static_cast<uint8_t>(i * 13);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
        {
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                file.clear();
            close(fd);
        }
        return file;
    }();
    return path;
}

void SetCounters(benchmark::State& state, uint64_t reads, uint64_t opens, uint32_t blockSize)
{
    state.SetBytesProcessed(static_cast<int64_t>(reads) * blockSize);
    state.counters["opens_per_1000_reads"] = reads != 0 ? 1000.0 * static_cast<double>(opens) / reads : 0;
}

// Blocks requested ahead through a ring of eight commands, as the resource-image reader and the texture
// upload do.
void BM_AsyncReadRequest(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    const uint32_t blocks = kFileSize / blockSize;
    AsyncReadManager manager;
    constexpr int kRing = 8;
    AsyncReadCommand commands[kRing];
    std::vector<uint8_t> buffers(static_cast<size_t>(kRing) * blockSize);
    for (int i = 0; i < kRing; ++i)
    {
        commands[i].path = CoreString(BenchmarkFile().c_str());
        commands[i].buffer = buffers.data() + static_cast<size_t>(i) * blockSize;
        commands[i].size = blockSize;
    }
    const uint64_t opensBefore = manager.GetOpenCount();
    uint64_t reads = 0;
    for (auto _ : state)
    {
        for (uint32_t block = 0; block < blocks; ++block)
        {
            AsyncReadCommand& command = commands[block % kRing];
            command.WaitForCompletion();
            command.offset = block * blockSize;
            manager.Request(&command);
        }
        for (AsyncReadCommand& command : commands)
            command.WaitForCompletion();
        reads += blocks;
    }
    SetCounters(state, reads, manager.GetOpenCount() - opensBefore, blockSize);
}
BENCHMARK(BM_AsyncReadRequest)->Arg(4096)->Arg(65536)->Arg(1 << 20)->UseRealTime();

void BM_AsyncReadSyncRead(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    const uint32_t blocks = kFileSize / blockSize;
    AsyncReadManager manager;
    AsyncReadCommand command;
    std::vector<uint8_t> buffer(blockSize);
    command.path = CoreString(BenchmarkFile().c_str());
    command.buffer = buffer.data();
    command.size = blockSize;
    uint64_t reads = 0;
    const uint64_t opensBefore = manager.GetOpenCount();
    for (auto _ : state)
    {
        for (uint32_t block = 0; block < blocks; ++block)
        {
            command.offset = block * blockSize;
            manager.SyncRead(&command);
            benchmark::DoNotOptimize(command.GetStatus());
        }
        reads += blocks;
    }
    SetCounters(state, reads, manager.GetOpenCount() - opensBefore, blockSize);
}
BENCHMARK(BM_AsyncReadSyncRead)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// Baseline: pread on one kept descriptor.
void BM_PreadKeptDescriptor(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    const uint32_t blocks = kFileSize / blockSize;
    std::vector<uint8_t> buffer(blockSize);
    const int fd = open(BenchmarkFile().c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t reads = 0;
    for (auto _ : state)
    {
        for (uint32_t block = 0; block < blocks; ++block)
            benchmark::DoNotOptimize(pread(fd, buffer.data(), blockSize, static_cast<off_t>(block) * blockSize));
        reads += blocks;
    }
    close(fd);
    SetCounters(state, reads, 1, blockSize);
}
BENCHMARK(BM_PreadKeptDescriptor)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// Without a cache of open files: open, pread and close for every block.
void BM_PreadOpenPerBlock(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    const uint32_t blocks = kFileSize / blockSize;
    std::vector<uint8_t> buffer(blockSize);
    uint64_t reads = 0;
    for (auto _ : state)
    {
        for (uint32_t block = 0; block < blocks; ++block)
        {
            const int fd = open(BenchmarkFile().c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(pread(fd, buffer.data(), blockSize, static_cast<off_t>(block) * blockSize));
            close(fd);
        }
        reads += blocks;
    }
    SetCounters(state, reads, reads, blockSize);
}
BENCHMARK(BM_PreadOpenPerBlock)->Arg(4096)->Arg(65536)->Arg(1 << 20);
} // namespace

BENCHMARK_MAIN();
