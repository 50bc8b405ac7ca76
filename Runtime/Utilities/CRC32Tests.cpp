// CRC-32: the published check value, the running form, and agreement with zlib's crc32.
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace
{
std::vector<uint8_t> PseudoRandomBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}
} // namespace

TEST(CRC32, PublishedCheckValueAndEmptyInput)
{
    EXPECT_EQ(0xCBF43926u, CRC32Finalize(CRC32Update(CRC32Begin(), "123456789", 9)));
    EXPECT_EQ(0u, CRC32Finalize(CRC32Begin()));
    EXPECT_EQ(0xFFFFFFFFu, CRC32Begin());
    EXPECT_EQ(0x12345678u, CRC32Update(0x12345678u, "ignored", 0));
}

TEST(CRC32, SplitUpdatesGiveTheOneShotValue)
{
    const std::vector<uint8_t> data = PseudoRandomBytes(1000, 7);
    const uint32_t whole = ComputeCRC32(data.data(), data.size());
    for (size_t split : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(13), size_t(500), size_t(999)})
    {
        uint32_t running = CRC32Begin();
        running = CRC32Update(running, data.data(), split);
        running = CRC32Update(running, data.data() + split, data.size() - split);
        EXPECT_EQ(whole, CRC32Finalize(running)) << "split at " << split;
    }
    uint32_t byteByByte = CRC32Begin();
    for (uint8_t byte : data)
        byteByByte = CRC32Update(byteByByte, &byte, 1);
    EXPECT_EQ(whole, CRC32Finalize(byteByByte));
}

TEST(CRC32, AgreesWithZlibForEveryLengthAndAlignment)
{
    const std::vector<uint8_t> data = PseudoRandomBytes(300, 99);
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; length + offset <= data.size(); length += 3)
            ASSERT_EQ(crc32(0, data.data() + offset, static_cast<uInt>(length)),
                      ComputeCRC32(data.data() + offset, length))
                << "offset " << offset << " length " << length;
}
