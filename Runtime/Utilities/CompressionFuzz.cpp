// libFuzzer target for the codec factory's decoders: whole-block and streamed decoding of hostile blocks.
// Input: byte 0 picks the compression type, bytes 1-3 the output size (at most 16 MiB), byte 4 the stream
// piece size; the rest is the compressed block. Not part of the normal build: configure a clang build with
// -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build TolvoUtilities_CompressionFuzz, then run
//   TolvoUtilities_CompressionFuzz -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus/
// LZ4 blocks are also decoded by liblz4: the codec must give the same bytes, or fail exactly where liblz4 fails
// or the block holds a match at offset 0 (which liblz4 lets through). Seeds: blocks the LZ4 compressor writes.
// CI: -runs=3000
#include <lz4.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/Utilities/LZ4Codec.h"

static constexpr uint32_t kMaxOutputSize = 16u << 20;

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // The 400 bytes "Tolvo archive block " x 20 as an LZMA block (properties, then the stream).
    static const uint8_t kLZMABlock[] = {0x5d, 0x00, 0x00, 0x01, 0x00, 0x00, 0x2a, 0x1b, 0xc9, 0x87, 0x99, 0xf3,
                                         0xdd, 0xd6, 0x2f, 0x22, 0xfe, 0x55, 0x17, 0xbc, 0xda, 0x79, 0xf1, 0xad,
                                         0xd5, 0xbe, 0x1d, 0x1e, 0x21, 0x05, 0xac, 0xdc, 0x8d, 0xb3, 0xff, 0xff,
                                         0xfa, 0xa8, 0xc0, 0x00};
    seeds.Add(std::string_view("\x01\x90\x01\0\x10", 5), kLZMABlock, sizeof(kLZMABlock));
    std::string text;
    for (int i = 0; text.size() < 3000; ++i)
        text += "archive block " + std::to_string(i % 37) + " ";
    LZ4Compressor compressor;
    std::string block(compressor.GetMaxCompressedSize(static_cast<uint32_t>(text.size())), '\0');
    uint32_t blockSize = static_cast<uint32_t>(block.size());
    if (!compressor.Compress(text.data(), static_cast<uint32_t>(text.size()), block.data(), &blockSize))
        return;
    const uint32_t size = static_cast<uint32_t>(text.size());
    for (char type : {'\x02', '\x03'})
    {
        const char header[5] = {type, static_cast<char>(size), static_cast<char>(size >> 8), 0, 0x40};
        seeds.Add(std::string_view(header, 5), block.data(), blockSize);
    }
}

namespace
{
void CompareWithLibLZ4(const Decompressor& decompressor, const uint8_t* block, uint32_t blockSize, uint32_t outputSize)
{
    std::vector<uint8_t> ours(outputSize + 1), theirs(outputSize + 1);
    uint32_t sourceSize = blockSize;
    uint32_t destinationSize = outputSize;
    const bool decoded = decompressor.Decompress(block, &sourceSize, ours.data(), &destinationSize);
    const int produced =
        LZ4_decompress_safe(reinterpret_cast<const char*>(block), reinterpret_cast<char*>(theirs.data()),
                            static_cast<int>(blockSize), static_cast<int>(outputSize));
    if (produced > 0 && !LZ4BlockHasZeroMatchOffset(block, block + blockSize))
    {
        if (!decoded || destinationSize != static_cast<uint32_t>(produced) ||
            std::memcmp(ours.data(), theirs.data(), destinationSize) != 0)
            __builtin_trap();
    }
    else if (decoded)
    {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const CompressionType type = static_cast<CompressionType>(data[0] % 5);
    const uint32_t outputSize = (static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
                                 (static_cast<uint32_t>(data[3]) << 16)) % kMaxOutputSize;
    const uint32_t pieceSize = data[4] + 1u;
    const uint8_t* block = data + 5;
    const uint32_t blockSize = static_cast<uint32_t>(size - 5);

    Decompressor* decompressor = CreateDecompressor(type, kMemTempAlloc);
    if (decompressor == nullptr)
        return 0;
    // One buffer for every run (a fresh, zeroed 16 MiB per run made the target crawl): the output window sits
    // at its end, so a write past outputSize still lands in ASan's redzone.
    static uint8_t* const s_Buffer = new uint8_t[kMaxOutputSize];
    uint8_t* const outputData = s_Buffer + (kMaxOutputSize - outputSize);

    if ((type == kCompressionLZ4 || type == kCompressionLZ4HC) && outputSize <= (1u << 20))
        CompareWithLibLZ4(*decompressor, block, blockSize, outputSize);

    uint32_t sourceSize = blockSize;
    uint32_t destinationSize = outputSize;
    if (decompressor->Decompress(block, &sourceSize, outputData, &destinationSize))
    {
        if (sourceSize > blockSize || destinationSize > outputSize)
            __builtin_trap();
    }
    else if (type != kCompressionLZMA && destinationSize != 0)
    {
        __builtin_trap(); // a failed LZ4 decode reports no bytes
    }

    StreamState* state = nullptr;
    if (decompressor->CreateStreamState(&state))
    {
        uint32_t consumed = 0;
        uint32_t produced = 0;
        // Each round either moves data or ends; the bound only guards the target itself.
        for (int round = 0; round < 1000000 && consumed < blockSize && produced < outputSize; ++round)
        {
            uint32_t piece = blockSize - consumed < pieceSize ? blockSize - consumed : pieceSize;
            uint32_t room = outputSize - produced;
            const uint32_t offered = piece;
            if (!decompressor->DecompressStream(state, block + consumed, &piece, outputData + produced, &room,
                                                false))
                break;
            if (piece > offered || room > outputSize - produced)
                __builtin_trap();
            if (piece == 0 && room == 0)
                break;
            consumed += piece;
            produced += room;
        }
        decompressor->DestroyStreamState(state);
    }
    TOLVO_DELETE(decompressor, kMemTempAlloc);
    return 0;
}
