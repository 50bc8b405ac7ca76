// CityHash64 v1.1: the empty-input value, every length path, and independence from alignment.
#include "Runtime/Utilities/CityHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
// The byte stream of CityHash's own test program (seeded 9 and 777, mixed with k0).
std::vector<uint8_t> CityTestData(size_t count)
{
    const uint64_t k0 = 0xc3a5c85c97cb3127ULL;
    std::vector<uint8_t> data(count);
    uint64_t a = 9;
    uint64_t b = 777;
    for (size_t i = 0; i < count; ++i)
    {
        a += b;
        b += a;
        a = (a ^ (a >> 41)) * k0;
        b = (b ^ (b >> 41)) * k0 + i;
        data[i] = static_cast<uint8_t>(b >> 37);
    }
    return data;
}
} // namespace

TEST(CityHash64, EmptyInputHashesToK2)
{
    EXPECT_EQ(0x9ae16a3b2f90404fULL, CityHash64(nullptr, 0));
    EXPECT_EQ(0x9ae16a3b2f90404fULL, CityHash64("abc", 0));
}

TEST(CityHash64, PinnedValuesForEachLengthPath)
{
    // Values of this implementation, pinned so that a change to any length path shows; persisted identifiers
    // (crash-report and analytics keys) depend on them.
    struct Case
    {
        uint32_t offset;
        uint32_t length;
        uint64_t expected;
    };
    const Case cases[] = {
        {1, 1, 0x541150e87f415e96ULL},  // 1..3 bytes
        {4, 2, 0x0f3786a4b25827c1ULL},
        {9, 3, 0xef923a7a1af78eabULL},
        {16, 4, 0x11df592596f41d88ULL}, // 4..7
        {25, 5, 0x831f448bdc5600b3ULL},
        {8, 8, 0x24ff83bd67ac8073ULL},   // 8..16
        {12, 12, 0x61ce5a156c779a1aULL},
        {16, 16, 0x510b6aa44f0c3b2eULL},
        {17, 17, 0xcb200a8d35cb6ebfULL}, // 17..32
        {24, 24, 0x945499d7bd86d38cULL},
        {32, 32, 0xfd59552a340d51dfULL},
        {33, 33, 0x6fb71e29636cfc6cULL}, // 33..64
        {48, 48, 0xe6d8b0fa830eaf95ULL},
        {64, 64, 0xcc090c56efda6010ULL},
        {65, 65, 0x34662f007bd70cddULL}, // over 64: 64-byte chunks
        {100, 100, 0xe9b2d8d67c67ebf8ULL},
        {128, 128, 0x9c836e0aaf4e703fULL},
        {1000, 1000, 0xa0706e0b6cfb6a96ULL},
    };
    const std::vector<uint8_t> data = CityTestData(1 << 12);
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CityHash64(data.data() + c.offset, c.length)) << "length " << c.length;
}

TEST(CityHash64, EveryLengthGivesADistinctValueIndependentOfAlignment)
{
    const std::vector<uint8_t> data = CityTestData(600);
    std::set<uint64_t> seen;
    for (uint32_t length = 0; length <= 300; ++length)
    {
        const uint64_t value = CityHash64(data.data(), length);
        EXPECT_TRUE(seen.insert(value).second) << "length " << length;
        std::vector<uint8_t> shifted(length + 5);
        if (length != 0)
            std::memcpy(shifted.data() + 5, data.data(), length);
        EXPECT_EQ(value, CityHash64(shifted.data() + 5, length)) << "length " << length;
    }
}
