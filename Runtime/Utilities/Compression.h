// Compression codecs by the method number archives store: the codec interfaces and the factory that maps a
// CompressionType to a compressor or decompressor.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

// The number stored in archive headers and block tables.
enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLZMA = 1,
    kCompressionLZ4 = 2,
    kCompressionLZ4HC = 3,
};

// Per-stream decoder data of a streaming decompressor; its layout belongs to the codec that creates it.
struct StreamState;

// Sizes passed by pointer are in-out: on entry the bytes available, on return the bytes consumed or produced.
class Compressor
{
public:
    virtual ~Compressor() = default;
    virtual CompressionType GetCompressionType() const = 0;
    virtual uint32_t GetMaxCompressedSize(uint32_t sourceSize) const = 0;
    virtual bool Compress(const void* source, uint32_t sourceSize, void* destination,
                          uint32_t* destinationSize) const = 0;
    // Streaming compression: no compressor of the player offers it.
    virtual bool CreateStreamState(StreamState** state) const { (void)state; return false; }
    virtual void DestroyStreamState(StreamState* state) const { (void)state; }
    virtual bool CompressStream(StreamState* state, const void* source, uint32_t* sourceSize, void* destination,
                                uint32_t* destinationSize, bool finish) const
    {
        (void)state, (void)source, (void)sourceSize, (void)destination, (void)destinationSize, (void)finish;
        return false;
    }
};

// Codec objects hold no data; all per-stream data lives in the stream state, so one codec may be shared.
class Decompressor
{
public:
    virtual ~Decompressor() = default;
    virtual CompressionType GetCompressionType() const = 0;
    virtual bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                            uint32_t* destinationSize) const = 0;
    virtual bool CreateStreamState(StreamState** state) const = 0;
    virtual void DestroyStreamState(StreamState* state) const = 0;
    virtual bool DecompressStream(StreamState* state, const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize, bool finish) const = 0;
};

// Reported (filled with the type) when no codec exists for a type.
extern const char* const kCompressingNotSupportedMessage;   // "Compressing this format (%d) ..."
extern const char* const kDecompressingNotSupportedMessage; // "Decompressing this format (%d) ..."

// Type 0 gives null silently (stored data is copied unchanged); an unsupported type is reported and gives null.
// The codec is allocated 16-byte aligned under label; the caller destroys it with TOLVO_DELETE (codec, label).
Compressor* CreateCompressor(CompressionType type, MemoryLabel label);
Decompressor* CreateDecompressor(CompressionType type, MemoryLabel label);

// A maker of the compressors the player does not have (LZMA), installed by tools that write such data; the
// player installs none. It allocates like the factory (16-byte aligned under the label) or returns null for a
// type it cannot make. Null uninstalls.
typedef Compressor* (*ExtraCompressorMaker)(CompressionType type, MemoryLabel label);
void SetExtraCompressorMaker(ExtraCompressorMaker maker);
