// libFuzzer target for the codec factory's decoders: whole-block and streamed decoding of hostile blocks.
// Input: byte 0 picks the compression type, bytes 1-3 the output size (at most 16 MiB), byte 4 the stream
// piece size; the rest is the compressed block. Not part of the normal build. To build and run it, configure
// a build directory with clang, build TolvoUtilities and TolvoPlatformDiagnostics, then link the target:
//   CC=clang CXX=clang++ cmake -S . -B <build> -G Ninja -DTOLVO_BUILD_TESTS=OFF \
//     -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address"
//   ninja -C <build> TolvoUtilities TolvoPlatformDiagnostics
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. Runtime/Utilities/CompressionFuzz.cpp \
//     -Wl,--start-group <build>/Runtime/*/libTolvo*.a <build>/Platform/Linux/Diagnostics/*.a \
//     <build>/Runtime/Utilities/libtolvo_lzmadec.a -Wl,--end-group -llz4 -ldouble-conversion -lunwind \
//     -o CompressionFuzz && ./CompressionFuzz -max_len=4096 -rss_limit_mb=4096 corpus/
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const CompressionType type = static_cast<CompressionType>(data[0] % 5);
    const uint32_t outputSize = (static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
                                 (static_cast<uint32_t>(data[3]) << 16)) % (16u << 20);
    const uint32_t pieceSize = data[4] + 1u;
    const uint8_t* block = data + 5;
    const uint32_t blockSize = static_cast<uint32_t>(size - 5);

    Decompressor* decompressor = CreateDecompressor(type, kMemTempAlloc);
    if (decompressor == nullptr)
        return 0;
    std::vector<uint8_t> output(outputSize);

    uint32_t sourceSize = blockSize;
    uint32_t destinationSize = outputSize;
    if (decompressor->Decompress(block, &sourceSize, output.data(), &destinationSize))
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
            if (!decompressor->DecompressStream(state, block + consumed, &piece, output.data() + produced, &room,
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
