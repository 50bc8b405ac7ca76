// CRC-32 (IEEE 802.3, as used by zlib, PNG and ZIP): reflected polynomial 0xEDB88320, running form.
#pragma once

#include <cstddef>
#include <cstdint>

// A running CRC starts at CRC32Begin, takes any number of CRC32Update calls and ends with CRC32Finalize.
inline uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}

// The table-driven byte step; no inversion. A byte count of 0 returns the running value unchanged.
uint32_t CRC32Update(uint32_t running, const void* data, size_t byteCount);

inline uint32_t CRC32Finalize(uint32_t running)
{
    return ~running;
}

// One-shot CRC-32 of a byte range.
inline uint32_t ComputeCRC32(const void* data, size_t byteCount)
{
    return CRC32Finalize(CRC32Update(CRC32Begin(), data, byteCount));
}
