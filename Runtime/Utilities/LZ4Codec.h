// LZ4 block codecs (raw block format, no frame) through liblz4: the player's only compressor, and the decoder
// for LZ4 and LZ4HC data.
#pragma once

#include "Runtime/Utilities/Compression.h"

class LZ4Compressor : public Compressor
{
public:
    // Sizes at or above this are refused by Compress and Decompress.
    static constexpr uint32_t kMaxBlockSize = 0x7FFFFFFFu;
    // LZ4's input limit; GetMaxCompressedSize answers 0 above it.
    static constexpr uint32_t kMaxInputSize = 0x7E000000u;

    CompressionType GetCompressionType() const override { return kCompressionLZ4; }
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override;
    // False when the result does not fit in *destinationSize bytes; *destinationSize becomes the bytes written.
    bool Compress(const void* source, uint32_t sourceSize, void* destination,
                  uint32_t* destinationSize) const override;
};

class LZ4Decompressor : public Decompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLZ4; }
    // Decodes exactly *sourceSize bytes (left unchanged) into at most *destinationSize bytes; a block that
    // breaks the format (a match at offset 0 included) fails. On failure *destinationSize is 0.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                    uint32_t* destinationSize) const override;
    bool CreateStreamState(StreamState** state) const override { (void)state; return false; }
    void DestroyStreamState(StreamState* state) const override { (void)state; }
    bool DecompressStream(StreamState* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool finish) const override
    {
        (void)state, (void)source, (void)sourceSize, (void)destination, (void)destinationSize, (void)finish;
        return false;
    }
};

// Whether the block holds a match at offset 0 (which the format forbids), by walking its sequences; a block
// malformed elsewhere answers false (the decoder refuses it on its own).
bool LZ4BlockHasZeroMatchOffset(const uint8_t* block, const uint8_t* end);
