// Hash throughput: CRC-32 against zlib's crc32, CityHash64 and SpookyHash, with memcpy as the memory-bandwidth
// reference.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/CityHash.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
std::vector<uint8_t> Data(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t seed = 1;
    for (uint8_t& byte : data)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return data;
}

void BM_CRC32(benchmark::State& state)
{
    const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCRC32(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ZlibCRC32(benchmark::State& state)
{
    const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CityHash64(benchmark::State& state)
{
    const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CityHash64(data.data(), static_cast<uint32_t>(data.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SpookyHash128(benchmark::State& state)
{
    const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        uint64_t h1 = 0;
        uint64_t h2 = 0;
        SpookyHash::Hash128(data.data(), data.size(), &h1, &h2);
        benchmark::DoNotOptimize(h1);
        benchmark::DoNotOptimize(h2);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Memory bandwidth: a copy reads and writes each byte once.
void BM_MemcpyBandwidth(benchmark::State& state)
{
    const std::vector<uint8_t> data = Data(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> copy(data.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_CRC32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_ZlibCRC32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_CityHash64)->Arg(16)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_SpookyHash128)->Arg(16)->Arg(256)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_MemcpyBandwidth)->Arg(1 << 20)->Arg(64 << 20);
