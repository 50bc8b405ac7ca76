// LZ4 block compression and decompression through liblz4.
#include "Runtime/Utilities/LZ4Codec.h"

#include <lz4.h>

uint32_t LZ4Compressor::GetMaxCompressedSize(uint32_t sourceSize) const
{
    if (sourceSize > kMaxInputSize)
        return 0;
    return sourceSize + sourceSize / 255 + 16;
}

bool LZ4Compressor::Compress(const void* source, uint32_t sourceSize, void* destination,
                             uint32_t* destinationSize) const
{
    if (sourceSize >= kMaxBlockSize || *destinationSize >= kMaxBlockSize)
        return false;
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = written > 0 ? static_cast<uint32_t>(written) : 0;
    return written > 0;
}

bool LZ4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize) const
{
    if (*sourceSize >= LZ4Compressor::kMaxBlockSize || *destinationSize >= LZ4Compressor::kMaxBlockSize)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    // LZ4 answers a negative error code on malformed input; the unsigned size must not carry it.
    *destinationSize = produced > 0 ? static_cast<uint32_t>(produced) : 0;
    return produced > 0;
}
