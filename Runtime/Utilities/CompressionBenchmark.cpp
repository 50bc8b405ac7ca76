// Decoding through the codec factory against the libraries called directly: LZ4 blocks and LZMA blocks
// (whole and streamed). The factory's overhead should be near zero.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lzma.h>
#include <lzma/LzmaDec.h>

#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Compression.h"

namespace
{
constexpr size_t kBlockSize = 128 * 1024;

std::vector<uint8_t> Text(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t seed = 7;
    for (uint8_t& byte : data)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>("the quick brown fox jumps over a lazy dog \n"[(seed >> 20) % 43]);
    }
    return data;
}

const std::vector<uint8_t>& Input()
{
    static const std::vector<uint8_t> input = Text(kBlockSize);
    return input;
}

const std::vector<uint8_t>& LZ4Block()
{
    static const std::vector<uint8_t> block = [] {
        std::vector<uint8_t> packed(LZ4_compressBound(kBlockSize));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(Input().data()),
                                           reinterpret_cast<char*>(packed.data()), kBlockSize,
                                           static_cast<int>(packed.size()));
        packed.resize(static_cast<size_t>(n));
        return packed;
    }();
    return block;
}

// Properties (5 bytes) then data, as archives store a block.
const std::vector<uint8_t>& LZMABlock()
{
    static const std::vector<uint8_t> block = [] {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        lzma_stream stream = LZMA_STREAM_INIT;
        lzma_alone_encoder(&stream, &options);
        std::vector<uint8_t> alone(kBlockSize * 2);
        stream.next_in = Input().data();
        stream.avail_in = kBlockSize;
        stream.next_out = alone.data();
        stream.avail_out = alone.size();
        lzma_code(&stream, LZMA_FINISH);
        alone.resize(stream.total_out);
        lzma_end(&stream);
        std::vector<uint8_t> result(alone.begin(), alone.begin() + 5);
        result.insert(result.end(), alone.begin() + 13, alone.end());
        return result;
    }();
    return block;
}

void* SdkAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void SdkFree(void*, void* address)
{
    std::free(address);
}
ISzAlloc g_SdkAllocator = {SdkAlloc, SdkFree};

void BM_LZ4DecodeFactory(benchmark::State& state)
{
    Decompressor* decompressor = CreateDecompressor(kCompressionLZ4, kMemTempAlloc);
    std::vector<uint8_t> output(kBlockSize);
    for (auto _ : state)
    {
        uint32_t sourceSize = static_cast<uint32_t>(LZ4Block().size());
        uint32_t outputSize = kBlockSize;
        decompressor->Decompress(LZ4Block().data(), &sourceSize, output.data(), &outputSize);
        benchmark::DoNotOptimize(outputSize);
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
    TOLVO_DELETE(decompressor, kMemTempAlloc);
}

void BM_LZ4DecodeDirect(benchmark::State& state)
{
    std::vector<uint8_t> output(kBlockSize);
    for (auto _ : state)
    {
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(LZ4Block().data()),
                                          reinterpret_cast<char*>(output.data()), static_cast<int>(LZ4Block().size()),
                                          kBlockSize);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}

void BM_LZMADecodeFactory(benchmark::State& state)
{
    Decompressor* decompressor = CreateDecompressor(kCompressionLZMA, kMemTempAlloc);
    std::vector<uint8_t> output(kBlockSize);
    for (auto _ : state)
    {
        uint32_t sourceSize = static_cast<uint32_t>(LZMABlock().size());
        uint32_t outputSize = kBlockSize;
        decompressor->Decompress(LZMABlock().data(), &sourceSize, output.data(), &outputSize);
        benchmark::DoNotOptimize(outputSize);
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
    TOLVO_DELETE(decompressor, kMemTempAlloc);
}

void BM_LZMADecodeDirect(benchmark::State& state)
{
    std::vector<uint8_t> output(kBlockSize);
    for (auto _ : state)
    {
        SizeT outputSize = kBlockSize;
        SizeT sourceSize = LZMABlock().size() - 5;
        ELzmaStatus status;
        LzmaDecode(output.data(), &outputSize, LZMABlock().data() + 5, &sourceSize, LZMABlock().data(), 5,
                   LZMA_FINISH_ANY, &status, &g_SdkAllocator);
        benchmark::DoNotOptimize(outputSize);
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}

// The archive reader's form: the source in 16 KiB pieces, output 16 KiB at a time.
void BM_LZMAStreamFactory(benchmark::State& state)
{
    Decompressor* decompressor = CreateDecompressor(kCompressionLZMA, kMemTempAlloc);
    std::vector<uint8_t> output(kBlockSize);
    StreamState* streamState = nullptr;
    decompressor->CreateStreamState(&streamState);
    for (auto _ : state)
    {
        decompressor->CreateStreamState(&streamState);
        uint32_t consumed = 0;
        uint32_t produced = 0;
        while (produced < kBlockSize)
        {
            uint32_t piece = std::min<uint32_t>(16384, static_cast<uint32_t>(LZMABlock().size()) - consumed);
            uint32_t room = std::min<uint32_t>(16384, kBlockSize - produced);
            decompressor->DecompressStream(streamState, LZMABlock().data() + consumed, &piece,
                                           output.data() + produced, &room, false);
            if (piece == 0 && room == 0)
                break;
            consumed += piece;
            produced += room;
        }
        benchmark::DoNotOptimize(produced);
    }
    decompressor->DestroyStreamState(streamState);
    state.SetBytesProcessed(state.iterations() * kBlockSize);
    TOLVO_DELETE(decompressor, kMemTempAlloc);
}

void BM_LZMAStreamDirect(benchmark::State& state)
{
    std::vector<uint8_t> output(kBlockSize);
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    for (auto _ : state)
    {
        LzmaDec_Allocate(&decoder, LZMABlock().data(), 5, &g_SdkAllocator);
        LzmaDec_Init(&decoder);
        size_t consumed = 5;
        size_t produced = 0;
        while (produced < kBlockSize)
        {
            SizeT piece = std::min<size_t>(16384, LZMABlock().size() - consumed);
            SizeT room = std::min<size_t>(16384, kBlockSize - produced);
            ELzmaStatus status;
            LzmaDec_DecodeToBuf(&decoder, output.data() + produced, &room, LZMABlock().data() + consumed, &piece,
                                LZMA_FINISH_ANY, &status);
            if (piece == 0 && room == 0)
                break;
            consumed += piece;
            produced += room;
        }
        benchmark::DoNotOptimize(produced);
    }
    LzmaDec_Free(&decoder, &g_SdkAllocator);
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}
} // namespace

BENCHMARK(BM_LZ4DecodeFactory);
BENCHMARK(BM_LZ4DecodeDirect);
BENCHMARK(BM_LZMADecodeFactory);
BENCHMARK(BM_LZMADecodeDirect);
BENCHMARK(BM_LZMAStreamFactory);
BENCHMARK(BM_LZMAStreamDirect);
