// libFuzzer target for the codec factory's decoders: whole-block and streamed decoding of hostile blocks.
// Input: byte 0 picks the compression type, bytes 1-3 the output size (at most 16 MiB), byte 4 the stream
// piece size; the rest is the compressed block. Not part of the normal build: configure a clang build with
// -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build TolvoUtilities_CompressionFuzz, then run
//   TolvoUtilities_CompressionFuzz -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus/
#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Compression.h"

static constexpr uint32_t kMaxOutputSize = 16u << 20;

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
