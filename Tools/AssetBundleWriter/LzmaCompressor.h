// The LZMA compressor the player lacks, from Debian's liblzma, for the tools that write LZMA archives: blocks
// as archives store them (the 5 property bytes, then the raw LZMA stream with its end marker), whole or
// streamed. Installed into the codec factory, so the archive creator makes LZMA blocks like any other.
#pragma once

#include "Runtime/Utilities/Compression.h"

class LzmaCompressor : public Compressor
{
public:
    static constexpr uint32_t kPropertiesSize = 5;
    // A dictionary larger than bundles of test size gains nothing and costs every decoder the same memory.
    static constexpr uint32_t kDictionarySize = 1u << 22;

    CompressionType GetCompressionType() const override { return kCompressionLZMA; }
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override;
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) const override;
    bool CreateStreamState(StreamState** state) const override;
    void DestroyStreamState(StreamState* state) const override;
    // Emits the property bytes first; once a finished stream has given all its bytes, new input starts a new
    // stream (the next block).
    bool CompressStream(StreamState* state, const void* source, uint32_t* sourceSize, void* destination,
                        uint32_t* destinationSize, bool finish) const override;
};

// Lets CreateCompressor make LzmaCompressor for kCompressionLZMA; idempotent.
void InstallLzmaCompressor();
