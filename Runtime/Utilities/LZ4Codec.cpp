// LZ4 block compression through liblz4, and the block decoder.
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
// The block decoder. liblz4's safe decoder accepts a match offset of 0, which the block format forbids: the
// match then copies output bytes over themselves and a corrupt block "decodes" into wrong bytes. This decoder
// refuses it, and otherwise accepts exactly the blocks liblz4 accepts (the same end-of-block rules: the last
// sequence holds literals only and ends the input; earlier literals end at least 12 bytes before the output's
// end, matches at least 5). Wild copies stay inside both buffers.
constexpr size_t kMinMatch = 4;
constexpr size_t kLastLiterals = 5;
constexpr size_t kMatchFindLimit = 12;

// A length's extension bytes (255 continues); false when the input ends inside them.
inline bool ReadLengthExtension(const uint8_t*& ip, const uint8_t* iend, size_t& length)
{
    uint32_t more;
    do
    {
        if (ip == iend)
            return false;
        more = *ip++;
        length += more;
    } while (more == 255);
    return true;
}

// Copies length bytes in 32-byte pieces; the caller leaves 31 bytes of room past both ends.
inline void WildCopy32(uint8_t* op, const uint8_t* ip, size_t length)
{
    uint8_t* const end = op + length;
    do
    {
        std::memcpy(op, ip, 32);
        op += 32;
        ip += 32;
    } while (op < end);
}

// Copies a match of length bytes from offset bytes back; the caller checked that it fits the output.
inline void CopyMatch(uint8_t* op, size_t offset, size_t length, const uint8_t* oend)
{
    const uint8_t* match = op - offset;
    uint8_t* const end = op + length;
    const size_t room = static_cast<size_t>(oend - op);
    if (offset >= 32 && room >= length + 31)
    {
        // Each piece reads only bytes already written (the offset is at least the piece's size).
        WildCopy32(op, match, length);
    }
    else if (offset >= 16 && room >= length + 15)
    {
        do
        {
            std::memcpy(op, match, 16);
            op += 16;
            match += 16;
        } while (op < end);
    }
    else if (offset >= 8 && room >= length + 7)
    {
        do
        {
            std::memcpy(op, match, 8);
            op += 8;
            match += 8;
        } while (op < end);
    }
    else if (offset == 1)
    {
        std::memset(op, *match, length);
    }
    else if (length >= 8 && room >= length + 7)
    {
        // A short period: the first 8 bytes one by one, then 8-byte pieces from a whole number of periods
        // back (at least 8), where the same bytes repeat.
        for (int i = 0; i < 8; ++i)
            op[i] = match[i];
        size_t step = offset;
        while (step < 8)
            step += offset;
        op += 8;
        while (op < end)
        {
            std::memcpy(op, op - step, 8);
            op += 8;
        }
    }
    else
    {
        while (op < end)
            *op++ = *match++;
    }
}

// The decoded size, or -1 for a block that is malformed or does not fit in capacity bytes.
int64_t DecodeBlock(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t capacity)
{
    const uint8_t* ip = source;
    const uint8_t* const iend = source + sourceSize;
    uint8_t* op = destination;
    uint8_t* const oend = destination + capacity;
    if (sourceSize == 0)
        return -1;
    // Inside these limits every fixed-size copy below stays inside both buffers (pointers below them, strictly).
    const uint8_t* const inputLimit = sourceSize > 32 ? iend - 32 : source;
    uint8_t* const outputLimit = capacity > 64 ? oend - 64 : destination;
    for (;;)
    {
        if (__builtin_expect(ip == iend, 0))
            return -1; // the last sequence holds literals only and ends the input
        const uint32_t token = *ip++;
        size_t length = token >> 4;
        bool fast = ip < inputLimit && op < outputLimit;
        if (length == 15)
        {
            if (!ReadLengthExtension(ip, iend, length))
                return -1;
            fast = fast && ip < inputLimit && length <= static_cast<size_t>(inputLimit - ip) &&
                   length <= static_cast<size_t>(outputLimit - op);
        }
        size_t offset;
        if (__builtin_expect(fast, 1))
        {
            // Far from both ends (so not the last sequence): literals and a short match in fixed-size copies.
            if (length <= 16)
                std::memcpy(op, ip, 16);
            else
                WildCopy32(op, ip, length);
            op += length;
            ip += length;
            offset = static_cast<size_t>(ip[0]) | (static_cast<size_t>(ip[1]) << 8);
            ip += 2;
            if (__builtin_expect(offset == 0 || offset > static_cast<size_t>(op - destination), 0))
                return -1;
            if ((token & 15) != 15 && offset >= 8)
            {
                // Three pieces, each reading only bytes already written (the offset is at least 8).
                const uint8_t* match = op - offset;
                std::memcpy(op, match, 8);
                std::memcpy(op + 8, match + 8, 8);
                std::memcpy(op + 16, match + 16, 2);
                op += (token & 15) + kMinMatch;
                continue;
            }
        }
        else
        {
            const size_t inputLeft = static_cast<size_t>(iend - ip);
            const size_t outputLeft = static_cast<size_t>(oend - op);
            if (length > inputLeft || length > outputLeft)
                return -1;
            const bool last = length == inputLeft;
            // Literals that reach into the block's last bytes must be its last sequence.
            if (!last && (outputLeft - length < kMatchFindLimit || inputLeft - length < 2 + 1 + kLastLiterals))
                return -1;
            if (length != 0)
                std::memcpy(op, ip, length);
            op += length;
            ip += length;
            if (last)
                return op - destination;
            offset = static_cast<size_t>(ip[0]) | (static_cast<size_t>(ip[1]) << 8);
            ip += 2;
            if (offset == 0 || offset > static_cast<size_t>(op - destination))
                return -1;
        }
        size_t matchLength = token & 15;
        if (matchLength == 15 && __builtin_expect(!ReadLengthExtension(ip, iend, matchLength), 0))
            return -1;
        matchLength += kMinMatch;
        // The block's last 5 bytes are literals.
        const size_t room = static_cast<size_t>(oend - op);
        if (__builtin_expect(room < kLastLiterals || matchLength > room - kLastLiterals, 0))
            return -1;
        CopyMatch(op, offset, matchLength, oend);
        op += matchLength;
    }
}
} // namespace

bool LZ4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize) const
{
    if (*sourceSize >= LZ4Compressor::kMaxBlockSize || *destinationSize >= LZ4Compressor::kMaxBlockSize)
        return false;
    const int64_t produced = DecodeBlock(static_cast<const uint8_t*>(source), *sourceSize,
                                         static_cast<uint8_t*>(destination), *destinationSize);
    // A failure reports no bytes.
    if (produced <= 0)
    {
        *destinationSize = 0;
        return false;
    }
    *destinationSize = static_cast<uint32_t>(produced);
    return true;
}
