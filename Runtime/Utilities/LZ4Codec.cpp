// LZ4 block compression and decompression through liblz4.
#include "Runtime/Utilities/LZ4Codec.h"

#include <lz4.h>

#include <cstring>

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
// forbids: such a block "decodes" into wrong bytes. Finding one means walking the block's sequences, which
// costs a good part of a decode; but liblz4 (1.9) writes zeros for a match at offset 0, so a decoded block
// without a run of 4 zero bytes holds none, and only blocks with such a run are walked.
// (LZ4Codec.RefusesAMatchAtOffsetZero fails should a liblz4 version write anything else there.)
bool HasZeroRun(const uint8_t* data, size_t size)
{
    const uint8_t* const end = data + size;
    for (const uint8_t* p = data; p < end;)
    {
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        if (zero == nullptr)
            return false;
        const uint8_t* run = zero;
        while (run < end && *run == 0 && run - zero < 4)
            ++run;
        if (run - zero >= 4)
            return true;
        p = run;
    }
    return false;
}
} // namespace

bool LZ4BlockHasZeroMatchOffset(const uint8_t* p, const uint8_t* end)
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
        if (literals >= static_cast<size_t>(end - p) || static_cast<size_t>(end - p) - literals < 2)
            return false; // the last sequence (literals only)
        p += literals;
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

bool LZ4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize) const
{
    if (*sourceSize >= LZ4Compressor::kMaxBlockSize || *destinationSize >= LZ4Compressor::kMaxBlockSize)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    // LZ4 answers a negative error code on malformed input; the unsigned size must not carry it.
    const uint8_t* const block = static_cast<const uint8_t*>(source);
    if (produced <= 0 || (HasZeroRun(static_cast<const uint8_t*>(destination), static_cast<size_t>(produced)) &&
                          LZ4BlockHasZeroMatchOffset(block, block + *sourceSize)))
    {
        *destinationSize = 0;
        return false;
    }
    *destinationSize = static_cast<uint32_t>(produced);
    return true;
}
