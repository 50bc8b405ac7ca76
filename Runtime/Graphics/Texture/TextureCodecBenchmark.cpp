// Texture codec speed on 2048 x 2048 images, each beside its reference in one run: DXT1/DXT5/BC4/BC5 decoding
// against libsquish, BC6H/BC7 against plain per-pixel decoders written here, crunched DXT1
// and ETC1 unpacking against a memcpy of the output bytes, and CompressImageToDXT against stb_dxt called
// directly on pre-padded blocks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <list>
#include <random>
#include <utility>
#include <vector>

#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include "External/TextureCompressors/Crunch/tests/CrunchTestWriter.h"
#include "Runtime/Graphics/Texture/BC6HBC7Decompression.h"
#include "Runtime/Graphics/Texture/BPTCTables.h"
#include "Runtime/Graphics/Texture/BC7PlainPixelDecoder.h"
#include "Runtime/Graphics/Texture/DXTCompression.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/Math/Half.h"

#include <squish.h>
#include <stb/stb_dxt.h>

namespace
{
const int kSize = 2048;
const int kBlocks = kSize / 4;

const std::vector<uint8_t>& RandomBytes(size_t size, uint32_t seed)
{
    static std::list<std::vector<uint8_t>> keep; // references stay valid as it grows
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    keep.push_back(std::move(bytes));
    return keep.back();
}

const std::vector<uint8_t>& Blocks(size_t blockBytes)
{
    static const std::vector<uint8_t>& eight = RandomBytes(size_t(kBlocks) * kBlocks * 8, 1);
    static const std::vector<uint8_t>& sixteen = RandomBytes(size_t(kBlocks) * kBlocks * 16, 2);
    return blockBytes == 8 ? eight : sixteen;
}

// BC7 blocks that never hit the reserved mode, so both decoders do full work.
const std::vector<uint8_t>& BC7Blocks()
{
    static std::vector<uint8_t> blocks = [] {
        std::vector<uint8_t> b = Blocks(16);
        for (size_t i = 0; i < b.size(); i += 16)
            b[i] |= uint8_t(1u << (b[i + 1] & 7));
        return b;
    }();
    return blocks;
}

void DecodeOurs(benchmark::State& state, TextureFormat format, size_t blockBytes)
{
    const std::vector<uint8_t>& src = format == kTexFormatBC7 ? BC7Blocks() : Blocks(blockBytes);
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        DecompressTextureImage(format, kTexFormatRGBA32, kSize, kSize, src.data(), kSize, kSize, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void DecodeSquish(benchmark::State& state, int flags, size_t blockBytes)
{
    const std::vector<uint8_t>& src = Blocks(blockBytes);
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        squish::DecompressImage(dst.data(), kSize, kSize, src.data(), flags);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_DecodeDXT1(benchmark::State& s) { DecodeOurs(s, kTexFormatDXT1, 8); }
void BM_DecodeDXT5(benchmark::State& s) { DecodeOurs(s, kTexFormatDXT5, 16); }
void BM_DecodeBC4(benchmark::State& s) { DecodeOurs(s, kTexFormatBC4, 8); }
void BM_DecodeBC5(benchmark::State& s) { DecodeOurs(s, kTexFormatBC5, 16); }
void BM_SquishDXT1(benchmark::State& s) { DecodeSquish(s, squish::kDxt1, 8); }
void BM_SquishDXT5(benchmark::State& s) { DecodeSquish(s, squish::kDxt5, 16); }
void BM_SquishBC4(benchmark::State& s) { DecodeSquish(s, squish::kBc4, 8); }
void BM_SquishBC5(benchmark::State& s) { DecodeSquish(s, squish::kBc5, 16); }
BENCHMARK(BM_DecodeDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquishDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquishDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBC4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquishBC4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBC5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquishBC5)->Unit(benchmark::kMillisecond);

void BM_DecodeBC7(benchmark::State& s) { DecodeOurs(s, kTexFormatBC7, 16); }
void BM_PlainBC7(benchmark::State& state)
{
    const std::vector<uint8_t>& src = BC7Blocks();
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                bc7plain::PlainBC7Pixel(&src[(size_t(y / 4) * kBlocks + x / 4) * 16], (y & 3) * 4 + (x & 3),
                              &dst[(size_t(y) * kSize + x) * 4]);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DecodeBC7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBC7)->Unit(benchmark::kMillisecond);

void BM_DecodeBC6H(benchmark::State& state)
{
    const std::vector<uint8_t>& src = Blocks(16);
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 8);
    for (auto _ : state)
    {
        DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBAHalf, kSize, kSize, src.data(), kSize, kSize,
                               dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
// Baseline BC6H: a per-pixel sampler that decodes the pixel's whole block for every pixel it reads.
void BM_PlainBC6H(benchmark::State& state)
{
    const std::vector<uint8_t>& src = Blocks(16);
    std::vector<uint16_t> dst(size_t(kSize) * kSize * 4);
    float pixels[16][4];
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                DecodeBC6HBlock(pixels, &src[(size_t(y / 4) * kBlocks + x / 4) * 16]);
                const float* p = pixels[(y & 3) * 4 + (x & 3)];
                for (int c = 0; c < 4; ++c)
                    dst[(size_t(y) * kSize + x) * 4 + c] = FloatToHalf(p[c]);
            }
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DecodeBC6H)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBC6H)->Unit(benchmark::kMillisecond);

// Crunched 2048 x 2048 blobs whose blocks pick among a few hundred palette entries with some repetition.
const std::vector<uint8_t>& CrunchedBlob(crn_format format)
{
    static std::vector<uint8_t> blobs[13];
    std::vector<uint8_t>& blob = blobs[format];
    if (!blob.empty())
        return blob;
    std::mt19937 random(format + 5);
    crunchtest::Texture t;
    t.format = format;
    t.width = t.height = kSize;
    const bool etc = format == cCRNFmtETC1;
    for (int i = 0; i < 500; ++i)
    {
        t.colorEndpoints.push_back(etc ? random() & 0x1F1F1F1F : random());
        t.colorSelectors.push_back(random());
    }
    crunchtest::BlockChoice last;
    crunchtest::FillBlocks(t, [&](uint32_t, uint32_t, uint32_t, uint32_t) {
        if (random() % 4 == 0)
            return last;
        crunchtest::BlockChoice b;
        b.color = uint16_t(random() % 500);
        b.colorSelector = uint16_t(random() % 500);
        if (etc)
        {
            b.split = uint8_t(random() % 4);
            b.color2 = b.split != 0 ? uint16_t(random() % 500) : b.color;
        }
        last = b;
        return b;
    });
    blob = crunchtest::WriteBlob(t);
    return blob;
}

void UnpackCrunched(benchmark::State& state, crn_format format)
{
    const std::vector<uint8_t>& blob = CrunchedBlob(format);
    crnd_unpack_context context = crnd_begin_unpacking(blob.data(), uint32_t(blob.size()));
    std::vector<uint8_t> out(size_t(kBlocks) * kBlocks * 8);
    void* faces[1] = {out.data()};
    for (auto _ : state)
    {
        if (!crnd_unpack_mip_level(context, faces, uint32_t(out.size()), 0, 0))
            state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(out.data());
    }
    crnd_end_unpacking(context);
    state.SetBytesProcessed(state.iterations() * int64_t(out.size()));
}
void CopyOutput(benchmark::State& state)
{
    std::vector<uint8_t> in(size_t(kBlocks) * kBlocks * 8, 1), out(in.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(out.size()));
}
void BM_CrunchedDXT1(benchmark::State& s) { UnpackCrunched(s, cCRNFmtDXT1); }
void BM_CrunchedETC1(benchmark::State& s) { UnpackCrunched(s, cCRNFmtETC1); }
void BM_MemcpyOutput(benchmark::State& s) { CopyOutput(s); }
BENCHMARK(BM_CrunchedDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrunchedETC1)->Unit(benchmark::kMillisecond);

void CompressWrapper(benchmark::State& state, bool alpha)
{
    static const std::vector<uint8_t>& image = RandomBytes(size_t(kSize) * kSize * 4, 3);
    std::vector<uint8_t> out(size_t(kBlocks) * kBlocks * 16);
    for (auto _ : state)
    {
        CompressImageToDXT(kSize, kSize, image.data(), out.data(), alpha, false);
        benchmark::DoNotOptimize(out.data());
    }
}
void CompressDirect(benchmark::State& state, bool alpha)
{
    // The same pixels, already laid out as 64-byte blocks.
    static std::vector<uint8_t> blocks = [] {
        const std::vector<uint8_t>& image = RandomBytes(size_t(kSize) * kSize * 4, 3);
        std::vector<uint8_t> b(image.size());
        size_t at = 0;
        for (int by = 0; by < kBlocks; ++by)
            for (int bx = 0; bx < kBlocks; ++bx)
                for (int r = 0; r < 4; ++r, at += 16)
                    std::memcpy(&b[at], &image[((size_t(by) * 4 + r) * kSize + bx * 4) * 4], 16);
        return b;
    }();
    std::vector<uint8_t> out(size_t(kBlocks) * kBlocks * 16);
    const size_t blockBytes = alpha ? 16 : 8;
    for (auto _ : state)
    {
        for (size_t i = 0; i < size_t(kBlocks) * kBlocks; ++i)
            stb_compress_dxt_block(&out[i * blockBytes], &blocks[i * 64], alpha ? 1 : 0, STB_DXT_NORMAL);
        benchmark::DoNotOptimize(out.data());
    }
}
void BM_CompressDXT1(benchmark::State& s) { CompressWrapper(s, false); }
void BM_StbDirectDXT1(benchmark::State& s) { CompressDirect(s, false); }
void BM_CompressDXT5(benchmark::State& s) { CompressWrapper(s, true); }
void BM_StbDirectDXT5(benchmark::State& s) { CompressDirect(s, true); }
BENCHMARK(BM_CompressDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbDirectDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbDirectDXT5)->Unit(benchmark::kMillisecond);
} // namespace
// The area's benchmark program takes its main from the image benchmarks.
