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

namespace
{
// liblz4's safe decoder never leaves its buffers, but it accepts a match offset of 0, which the block format
// forbids: the match then copies output bytes over themselves and the block "decodes" into wrong bytes. One
// pass over the sequences (tokens, lengths and offsets only; literals are skipped) refuses such a block.
// Anything else malformed is left for the decoder to refuse.
bool HasZeroMatchOffset(const uint8_t* p, const uint8_t* end)
{
    while (p < end)
    {
        const uint32_t token = *p++;
        size_t literals = token >> 4;
        if (literals == 15)
        {
            uint32_t more;
            do
            {
                if (p == end)
                    return false;
                more = *p++;
                literals += more;
            } while (more == 255);
        }
        if (literals >= static_cast<size_t>(end - p))
            return false; // the last sequence (literals only), or a length past the end
        p += literals;
        if (end - p < 2)
            return false;
        if ((p[0] | p[1]) == 0)
            return true;
        p += 2;
        if ((token & 15) == 15)
        {
            while (p != end && *p++ == 255)
            {
            }
        }
    }
    return false;
}
} // namespace

bool LZ4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize) const
{
    if (*sourceSize >= LZ4Compressor::kMaxBlockSize || *destinationSize >= LZ4Compressor::kMaxBlockSize)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    // LZ4 answers a negative error code on malformed input; the unsigned size must not carry it.
    if (produced <= 0 || HasZeroMatchOffset(static_cast<const uint8_t*>(source),
                                            static_cast<const uint8_t*>(source) + *sourceSize))
    {
        *destinationSize = 0;
        return false;
    }
    *destinationSize = static_cast<uint32_t>(produced);
    return true;
}
