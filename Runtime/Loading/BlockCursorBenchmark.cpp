// Cost of the block cursors against the plain alternatives: mixed primitive reads against a raw pointer bump,
// bulk reads against memcpy, and the file cache reader against pread from the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Loading/BlockArrayCacheReader.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Loading/FileCacheReader.h"

namespace
{
constexpr uint32_t kDataSize = 1 << 20;
constexpr uint32_t kFileSize = 8 << 20;
constexpr uint32_t kChunk = 64 << 10;

struct MemorySource
{
    explicit MemorySource(uint32_t blockSize) : bytes(kDataSize)
    {
        for (uint32_t i = 0; i < kDataSize; ++i)
            bytes[i] = static_cast<char>(i * 31);
        for (uint32_t offset = 0; offset < kDataSize; offset += blockSize)
            blocks.push_back(&bytes[offset]);
    }
    std::vector<char> bytes;
    std::vector<char*> blocks;
};

// 1 + 2 + 4 + 8 bytes per round, as field transfers read them.
constexpr uint32_t kRoundBytes = 15;

void BM_CursorMixedReads(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    MemorySource source(blockSize);
    BlockArrayCacheReader reader(source.blocks.data(), kDataSize, blockSize);
    for (auto _ : state)
    {
        BlockReadCursor cursor;
        cursor.Begin(&reader, 0, kDataSize);
        uint64_t sum = 0;
        for (uint32_t i = 0; i + kRoundBytes <= kDataSize; i += kRoundBytes)
        {
            uint8_t a;
            uint16_t b;
            uint32_t c;
            uint64_t d;
            cursor.Read(a);
            cursor.Read(b);
            cursor.Read(c);
            cursor.Read(d);
            sum += a + b + c + d;
        }
        cursor.End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(BM_CursorMixedReads)->Arg(256)->Arg(7168);

template <class T>
inline void BumpRead(const char*& cursor, T& value)
{
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
}

void BM_RawPointerMixedReads(benchmark::State& state)
{
    MemorySource source(7168);
    for (auto _ : state)
    {
        const char* cursor = source.bytes.data();
        benchmark::DoNotOptimize(cursor);
        uint64_t sum = 0;
        for (uint32_t i = 0; i + kRoundBytes <= kDataSize; i += kRoundBytes)
        {
            uint8_t a;
            uint16_t b;
            uint32_t c;
            uint64_t d;
            BumpRead(cursor, a);
            BumpRead(cursor, b);
            BumpRead(cursor, c);
            BumpRead(cursor, d);
            sum += a + b + c + d;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(BM_RawPointerMixedReads);

void BM_CursorReadDirect(benchmark::State& state)
{
    const uint32_t piece = static_cast<uint32_t>(state.range(0));
    MemorySource source(7168);
    BlockArrayCacheReader reader(source.blocks.data(), kDataSize, 7168);
    std::vector<char> out(kDataSize);
    for (auto _ : state)
    {
        BlockReadCursor cursor;
        cursor.Begin(&reader, 0, kDataSize);
        for (uint32_t offset = 0; offset < kDataSize; offset += piece)
            cursor.ReadDirect(out.data() + offset, piece);
        cursor.End();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(BM_CursorReadDirect)->Arg(256)->Arg(kChunk);

void BM_Memcpy(benchmark::State& state)
{
    const uint32_t piece = static_cast<uint32_t>(state.range(0));
    MemorySource source(7168);
    std::vector<char> out(kDataSize);
    for (auto _ : state)
    {
        for (uint32_t offset = 0; offset < kDataSize; offset += piece)
            std::memcpy(out.data() + offset, source.bytes.data() + offset, piece);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(BM_Memcpy)->Arg(256)->Arg(kChunk);

// A file in the page cache (written once, read before timing).
const std::string& BenchmarkFile()
{
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string file = std::string(base != nullptr ? base : "/tmp") + "/tolvo-cursor-bench.bin";
        std::vector<char> bytes(kFileSize);
        for (uint32_t i = 0; i < kFileSize; ++i)
            bytes[i] = static_cast<char>(i * 7);
        const int fd = open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        if (fd >= 0)
        {
            benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
            close(fd);
        }
        return file;
    }();
    return path;
}

void BM_FileCacheReaderBulk(benchmark::State& state)
{
    FileCacheReader reader(kMemFile, CoreString(BenchmarkFile().c_str()), FileCacheReader::kDefaultBlockSize, false);
    std::vector<char> out(kChunk);
    for (auto _ : state)
    {
        BlockReadCursor cursor;
        cursor.Begin(&reader, 0, kFileSize);
        for (uint32_t offset = 0; offset < kFileSize; offset += kChunk)
            cursor.ReadDirect(out.data(), kChunk);
        cursor.End();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_FileCacheReaderBulk);

void BM_PreadBulk(benchmark::State& state)
{
    const int fd = open(BenchmarkFile().c_str(), O_RDONLY);
    std::vector<char> out(kChunk);
    for (auto _ : state)
    {
        for (uint32_t offset = 0; offset < kFileSize; offset += kChunk)
            benchmark::DoNotOptimize(pread(fd, out.data(), kChunk, offset));
        benchmark::DoNotOptimize(out.data());
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_PreadBulk);

// Small values through the file's 7168-byte blocks against pread of the same blocks and a pointer bump.
void BM_FileCacheReaderValues(benchmark::State& state)
{
    FileCacheReader reader(kMemFile, CoreString(BenchmarkFile().c_str()), FileCacheReader::kDefaultBlockSize, false);
    for (auto _ : state)
    {
        BlockReadCursor cursor;
        cursor.Begin(&reader, 0, kFileSize);
        uint64_t sum = 0;
        for (uint32_t i = 0; i < kFileSize; i += 4)
        {
            uint32_t value;
            cursor.Read(value);
            sum += value;
        }
        cursor.End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_FileCacheReaderValues);

void BM_PreadValues(benchmark::State& state)
{
    const int fd = open(BenchmarkFile().c_str(), O_RDONLY);
    std::vector<char> block(FileCacheReader::kDefaultBlockSize);
    for (auto _ : state)
    {
        uint64_t sum = 0;
        for (uint32_t offset = 0; offset < kFileSize; offset += FileCacheReader::kDefaultBlockSize)
        {
            const ssize_t got = pread(fd, block.data(), block.size(), offset);
            const char* cursor = block.data();
            for (ssize_t i = 0; i + 4 <= got; i += 4)
            {
                uint32_t value;
                BumpRead(cursor, value);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_PreadValues);
}
BENCHMARK_MAIN();
