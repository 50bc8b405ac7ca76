#include "Runtime/VirtualFileSystem/BigEndianReads.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

namespace
{
TEST(BigEndianReads, ValuesAndShortReads)
{
    std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0xAA, 0xBB};
    FileAccessor file;
    ASSERT_TRUE(file.Open(MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, bytes.data(), bytes.size(), false),
                          kFileOpenRead, 0));
    uint32_t value32 = 7;
    uint64_t value64 = 9;
    EXPECT_TRUE(ReadBigEndianUInt32(file, value32));
    EXPECT_EQ(value32, 0x01020304u);
    EXPECT_TRUE(ReadBigEndianUInt64(file, value64));
    EXPECT_EQ(value64, 0x1020304050607080ull);
    // Two bytes remain: both reads are short and leave their values as they were.
    EXPECT_FALSE(ReadBigEndianUInt64(file, value64));
    EXPECT_EQ(value64, 0x1020304050607080ull);
    EXPECT_FALSE(ReadBigEndianUInt32(file, value32));
    EXPECT_EQ(value32, 0x01020304u);
}

TEST(BigEndianReads, ClosedFileFails)
{
    FileAccessor file;
    uint32_t value = 5;
    EXPECT_FALSE(ReadBigEndianUInt32(file, value));
    EXPECT_EQ(value, 5u);
}
} // namespace
