// The codec factory: types 0-3 and their messages, LZ4 limits and round trips, LZMA whole-block and stream
// decoding (test data made with liblzma's encoder), and hostile input.
#include "Runtime/Utilities/Compression.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/LZ4Codec.h"
#include "Runtime/Utilities/LZMADecompressor.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
std::vector<uint8_t> CompressibleBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t seed = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Words from a small alphabet repeat often enough to compress and still vary.
        bytes[i] = static_cast<uint8_t>("abcdefgh      \n"[(seed >> 20) % 15]);
    }
    return bytes;
}

// An LZMA block as archives store it: 5 property bytes, then the data (with an end mark).
std::vector<uint8_t> MakeLZMABlock(const std::vector<uint8_t>& input, uint32_t dictionarySize = 1 << 16)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    options.dict_size = dictionarySize;
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(LZMA_OK, lzma_alone_encoder(&stream, &options));
    std::vector<uint8_t> alone(input.size() + input.size() / 2 + 1024);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = alone.data();
    stream.avail_out = alone.size();
    EXPECT_EQ(LZMA_STREAM_END, lzma_code(&stream, LZMA_FINISH));
    alone.resize(stream.total_out);
    lzma_end(&stream);
    // The .lzma container is properties (5), uncompressed size (8), data: drop the size.
    std::vector<uint8_t> block(alone.begin(), alone.begin() + 5);
    block.insert(block.end(), alone.begin() + 13, alone.end());
    return block;
}

template <class Codec>
void DeleteCodec(Codec* codec)
{
    TOLVO_DELETE(codec, kMemFile);
}
} // namespace

TEST(CompressionFactory, CreatesTheCodecOfEachType)
{
    LogTestCapture log;
    EXPECT_EQ(nullptr, CreateCompressor(kCompressionNone, kMemFile));
    EXPECT_EQ(nullptr, CreateDecompressor(kCompressionNone, kMemFile));
    EXPECT_TRUE(log.Entries().empty());

    struct Case
    {
        CompressionType type;
        CompressionType reported;
    };
    for (const Case& c : {Case{kCompressionLZMA, kCompressionLZMA}, Case{kCompressionLZ4, kCompressionLZ4},
                          Case{kCompressionLZ4HC, kCompressionLZ4}})
    {
        Decompressor* decompressor = CreateDecompressor(c.type, kMemFile);
        ASSERT_NE(nullptr, decompressor);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(decompressor) % 16);
        EXPECT_EQ(c.reported, decompressor->GetCompressionType());
        DeleteCodec(decompressor);
    }
    Compressor* compressor = CreateCompressor(kCompressionLZ4, kMemFile);
    ASSERT_NE(nullptr, compressor);
    EXPECT_EQ(kCompressionLZ4, compressor->GetCompressionType());
    DeleteCodec(compressor);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(CompressionFactory, UnsupportedTypesAreReportedAndGiveNull)
{
    for (int type : {1, 3, 4, 63, -1})
    {
        LogTestCapture log;
        EXPECT_EQ(nullptr, CreateCompressor(static_cast<CompressionType>(type), kMemFile));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ(Format(kCompressingNotSupportedMessage, type).c_str(), log.Entries()[0].message);
        EXPECT_EQ(kLogModeError, log.Entries()[0].mode & kLogModeError);
    }
    for (int type : {4, 63, -1})
    {
        LogTestCapture log;
        EXPECT_EQ(nullptr, CreateDecompressor(static_cast<CompressionType>(type), kMemFile));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ(Format(kDecompressingNotSupportedMessage, type).c_str(), log.Entries()[0].message);
    }
    EXPECT_STREQ("Compressing this format (%d) is not supported on this platform.", kCompressingNotSupportedMessage);
    EXPECT_STREQ("Decompressing this format (%d) is not supported on this platform.",
                 kDecompressingNotSupportedMessage);
}

TEST(LZ4Codec, MaxCompressedSizeFollowsLZ4Bound)
{
    LZ4Compressor compressor;
    EXPECT_EQ(16u, compressor.GetMaxCompressedSize(0));
    EXPECT_EQ(272u, compressor.GetMaxCompressedSize(255));
    EXPECT_EQ(0x7E000000u + 0x7E000000u / 255 + 16, compressor.GetMaxCompressedSize(0x7E000000u));
    EXPECT_EQ(0u, compressor.GetMaxCompressedSize(0x7E000001u));
}

TEST(LZ4Codec, RoundTripsAndDecodesLZ4HCOutput)
{
    LZ4Compressor compressor;
    LZ4Decompressor decompressor;
    for (size_t size : {size_t(1), size_t(100), size_t(70000)})
    {
        const std::vector<uint8_t> input = CompressibleBytes(size);
        std::vector<uint8_t> packed(compressor.GetMaxCompressedSize(static_cast<uint32_t>(size)));
        uint32_t packedSize = static_cast<uint32_t>(packed.size());
        ASSERT_TRUE(compressor.Compress(input.data(), static_cast<uint32_t>(size), packed.data(), &packedSize));
        ASSERT_GT(packedSize, 0u);

        std::vector<uint8_t> output(size);
        uint32_t sourceSize = packedSize;
        uint32_t outputSize = static_cast<uint32_t>(size);
        ASSERT_TRUE(decompressor.Decompress(packed.data(), &sourceSize, output.data(), &outputSize));
        EXPECT_EQ(packedSize, sourceSize);
        EXPECT_EQ(size, outputSize);
        EXPECT_EQ(input, output);
    }
    const std::vector<uint8_t> input = CompressibleBytes(5000);
    std::vector<uint8_t> packed(LZ4_compressBound(5000));
    const int packedSize = LZ4_compress_HC(reinterpret_cast<const char*>(input.data()),
                                           reinterpret_cast<char*>(packed.data()), 5000, static_cast<int>(packed.size()),
                                           9);
    ASSERT_GT(packedSize, 0);
    Decompressor* hc = CreateDecompressor(kCompressionLZ4HC, kMemFile);
    std::vector<uint8_t> output(5000);
    uint32_t sourceSize = static_cast<uint32_t>(packedSize);
    uint32_t outputSize = 5000;
    EXPECT_TRUE(hc->Decompress(packed.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(input, output);
    DeleteCodec(hc);
}

TEST(LZ4Codec, RefusesTooSmallDestinationsOversizedSizesAndBadData)
{
    LZ4Compressor compressor;
    LZ4Decompressor decompressor;
    const std::vector<uint8_t> input = CompressibleBytes(4000);
    std::vector<uint8_t> packed(8000);
    uint32_t tooSmall = 10;
    EXPECT_FALSE(compressor.Compress(input.data(), 4000, packed.data(), &tooSmall));
    EXPECT_EQ(0u, tooSmall);
    uint32_t huge = 0x7FFFFFFFu;
    EXPECT_FALSE(compressor.Compress(input.data(), 4000, packed.data(), &huge));
    EXPECT_FALSE(compressor.Compress(input.data(), 0x7FFFFFFFu, packed.data(), &tooSmall));

    uint32_t packedSize = static_cast<uint32_t>(packed.size());
    ASSERT_TRUE(compressor.Compress(input.data(), 4000, packed.data(), &packedSize));
    std::vector<uint8_t> output(4000);

    // Output space short of the decoded size: a failure reports no bytes, never LZ4's negative code.
    uint32_t sourceSize = packedSize;
    uint32_t outputSize = 3999;
    EXPECT_FALSE(decompressor.Decompress(packed.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(0u, outputSize);

    // A truncated block.
    sourceSize = packedSize / 2;
    outputSize = 4000;
    EXPECT_FALSE(decompressor.Decompress(packed.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(0u, outputSize);

    sourceSize = 0x7FFFFFFFu;
    outputSize = 4000;
    EXPECT_FALSE(decompressor.Decompress(packed.data(), &sourceSize, output.data(), &outputSize));

    StreamState* state = nullptr;
    EXPECT_FALSE(decompressor.CreateStreamState(&state));
    EXPECT_FALSE(decompressor.DecompressStream(state, packed.data(), &sourceSize, output.data(), &outputSize, true));
}

TEST(LZMADecompressor, DecodesAWholeBlock)
{
    LZMADecompressor decompressor;
    const std::vector<uint8_t> input = CompressibleBytes(20000);
    const std::vector<uint8_t> block = MakeLZMABlock(input);
    std::vector<uint8_t> output(input.size());
    uint32_t sourceSize = static_cast<uint32_t>(block.size());
    uint32_t outputSize = static_cast<uint32_t>(output.size());
    ASSERT_TRUE(decompressor.Decompress(block.data(), &sourceSize, output.data(), &outputSize));
    EXPECT_EQ(input.size(), outputSize);
    EXPECT_EQ(input, output);
    EXPECT_LE(sourceSize, block.size());

    // A shorter destination is filled and the block counts as decoded (no end mark needed).
    uint32_t partSource = static_cast<uint32_t>(block.size());
    uint32_t partSize = 1000;
    ASSERT_TRUE(decompressor.Decompress(block.data(), &partSource, output.data(), &partSize));
    EXPECT_EQ(1000u, partSize);
    EXPECT_LT(partSource, block.size());

    uint32_t shortSource = 4;
    outputSize = static_cast<uint32_t>(output.size());
    EXPECT_FALSE(decompressor.Decompress(block.data(), &shortSource, output.data(), &outputSize));

    // Corrupt properties (lc/lp/pb byte out of range) and truncated data are decoder errors.
    std::vector<uint8_t> badProperties = block;
    badProperties[0] = 225;
    sourceSize = static_cast<uint32_t>(badProperties.size());
    outputSize = static_cast<uint32_t>(output.size());
    EXPECT_FALSE(decompressor.Decompress(badProperties.data(), &sourceSize, output.data(), &outputSize));
    sourceSize = static_cast<uint32_t>(block.size() / 2);
    outputSize = static_cast<uint32_t>(output.size());
    EXPECT_FALSE(decompressor.Decompress(block.data(), &sourceSize, output.data(), &outputSize));
}

TEST(LZMADecompressor, StreamDecodesPieceByPieceAndResets)
{
    LZMADecompressor decompressor;
    const std::vector<uint8_t> input = CompressibleBytes(50000);
    const std::vector<uint8_t> block = MakeLZMABlock(input);

    StreamState* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    ASSERT_NE(nullptr, state);
    for (int pass = 0; pass < 2; ++pass)
    {
        // Feed the source in 777-byte pieces and take output 4096 bytes at a time.
        std::vector<uint8_t> output;
        size_t sourcePosition = 0;
        for (int guard = 0; guard < 100000 && output.size() < input.size(); ++guard)
        {
            const size_t available = std::min<size_t>(777, block.size() - sourcePosition);
            uint32_t sourceSize = static_cast<uint32_t>(available);
            uint8_t piece[4096];
            uint32_t pieceSize = sizeof(piece);
            ASSERT_TRUE(decompressor.DecompressStream(state, block.data() + sourcePosition, &sourceSize, piece,
                                                      &pieceSize, false));
            ASSERT_LE(sourceSize, available);
            sourcePosition += sourceSize;
            output.insert(output.end(), piece, piece + pieceSize);
        }
        EXPECT_EQ(input, output) << "pass " << pass;
        EXPECT_TRUE(LZMADecompressor::HasReadHeader(state));
        ASSERT_TRUE(decompressor.CreateStreamState(&state)); // reset for the next block
        EXPECT_FALSE(LZMADecompressor::HasReadHeader(state));
    }
    decompressor.DestroyStreamState(state);
    decompressor.DestroyStreamState(nullptr);
}

TEST(LZMADecompressor, StreamRefusesShortHeadersNullStatesAndBoundsTheDictionary)
{
    LZMADecompressor decompressor;
    StreamState* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    const std::vector<uint8_t> input = CompressibleBytes(3000);
    std::vector<uint8_t> block = MakeLZMABlock(input);
    std::vector<uint8_t> output(input.size());

    uint32_t sourceSize = 4;
    uint32_t outputSize = static_cast<uint32_t>(output.size());
    EXPECT_FALSE(decompressor.DecompressStream(state, block.data(), &sourceSize, output.data(), &outputSize, false));
    EXPECT_FALSE(LZMADecompressor::HasReadHeader(state));
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, block.data(), &sourceSize, output.data(), &outputSize, false));

    // A hostile dictionary size of 4 GiB - 1 is bounded; the small block still decodes.
    block[1] = block[2] = block[3] = block[4] = 0xFF;
    sourceSize = static_cast<uint32_t>(block.size());
    outputSize = static_cast<uint32_t>(output.size());
    ASSERT_TRUE(decompressor.DecompressStream(state, block.data(), &sourceSize, output.data(), &outputSize, true));
    EXPECT_EQ(input.size(), outputSize);
    EXPECT_EQ(input, output);
    EXPECT_EQ(block.size(), sourceSize);

    // Garbage after the properties is an error, not a loop.
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    std::vector<uint8_t> garbage(block.begin(), block.begin() + 5);
    for (int i = 0; i < 200; ++i)
        garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    sourceSize = static_cast<uint32_t>(garbage.size());
    outputSize = static_cast<uint32_t>(output.size());
    decompressor.DecompressStream(state, garbage.data(), &sourceSize, output.data(), &outputSize, true);
    EXPECT_LE(sourceSize, garbage.size());
    EXPECT_LE(outputSize, output.size());
    decompressor.DestroyStreamState(state);
}

// Corrupt blocks that liblz4's safe decoder turns into bytes: a match offset of 0 copies output over itself.
TEST(LZ4Codec, RefusesAMatchAtOffsetZero)
{
    LZ4Decompressor decompressor;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> block;
        uint32_t size;
        bool valid;
    } cases[] = {
        // "A", a match of 8 bytes at offset 0, then "BCDEF".
        {"offset 0", {0x14, 'A', 0, 0, 0x50, 'B', 'C', 'D', 'E', 'F'}, 14, false},
        // The same with a match length extension byte.
        {"offset 0, long match", {0x1F, 'A', 0, 0, 0x0A, 0x50, 'B', 'C', 'D', 'E', 'F'}, 35, false},
        // Offset 1 is valid: "A" repeated.
        {"offset 1", {0x14, 'A', 1, 0, 0x50, 'B', 'C', 'D', 'E', 'F'}, 14, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> output(c.size);
        uint32_t sourceSize = static_cast<uint32_t>(c.block.size());
        uint32_t outputSize = c.size;
        EXPECT_EQ(c.valid, decompressor.Decompress(c.block.data(), &sourceSize, output.data(), &outputSize)) << c.name;
        EXPECT_EQ(c.valid ? c.size : 0u, outputSize) << c.name;
    }
}

// A stream whose input is used up is called with no input: a null buffer of zero bytes must not reach the decoder.
TEST(LZMADecompressor, StreamWithNoInputLeftDecodesNothingMore)
{
    LZMADecompressor decompressor;
    StreamState* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(&state));
    // 400 bytes ("Tolvo archive block " 20 times): the properties, then the first 20 of the 35 stream bytes.
    const std::vector<uint8_t> cut = {0x5d, 0x00, 0x00, 0x01, 0x00, 0x00, 0x2a, 0x1b, 0xc9, 0x87, 0x99, 0xf3, 0xdd,
                                      0xd6, 0x2f, 0x22, 0xfe, 0x55, 0x17, 0xbc, 0xda, 0x79, 0xf1, 0xad, 0xd5};
    std::vector<uint8_t> output(400);
    uint32_t sourceSize = static_cast<uint32_t>(cut.size());
    uint32_t outputSize = 400;
    ASSERT_TRUE(decompressor.DecompressStream(state, cut.data(), &sourceSize, output.data(), &outputSize, false));
    EXPECT_LT(outputSize, 400u);
    sourceSize = 0;
    outputSize = 400;
    decompressor.DecompressStream(state, nullptr, &sourceSize, output.data(), &outputSize, true);
    EXPECT_EQ(0u, sourceSize);
    EXPECT_EQ(0u, outputSize);
    sourceSize = 1;
    EXPECT_FALSE(decompressor.DecompressStream(state, nullptr, &sourceSize, output.data(), &outputSize, true));
    decompressor.DestroyStreamState(state);
}
