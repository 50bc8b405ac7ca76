#include "Runtime/VirtualFileSystem/PosixLocalFileSystemHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
typedef TestTemporaryFolder PosixFilePositionTest;
}

// The handler keeps the position itself: every call leaves it where a seek plus a read or write would.
TEST_F(PosixFilePositionTest, PositionFollowsReadsWritesAndSeeks)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open(FileEntry(Path("p.bin").c_str()), kFileOpenReadWrite, 0));
    uint64_t count = 0;
    EXPECT_TRUE(file.Write(10, "0123456789", &count));
    EXPECT_EQ(10u, file.Position());

    char buffer[16] = {};
    EXPECT_TRUE(file.ReadAt(3, 4, buffer, &count));
    EXPECT_EQ(std::string("3456"), std::string(buffer, 4));
    EXPECT_EQ(7u, file.Position());
    EXPECT_TRUE(file.Read(2, buffer, &count));
    EXPECT_EQ(std::string("78"), std::string(buffer, 2));
    EXPECT_EQ(9u, file.Position());
    // A short read at the end stops there; a read past it fails and moves to where it was asked to start.
    EXPECT_TRUE(file.ReadAt(8, 10, buffer, &count));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(10u, file.Position());
    EXPECT_FALSE(file.ReadAt(20, 1, buffer, &count));
    EXPECT_EQ(20u, file.Position());

    struct SeekCase
    {
        int64_t offset;
        FileOrigin origin;
        bool ok;
        uint64_t position;
    };
    const SeekCase cases[] = {
        {4, kFileOriginBegin, true, 4},    {-2, kFileOriginCurrent, true, 2}, {-3, kFileOriginCurrent, false, 2},
        {-1, kFileOriginEnd, true, 9},     {5, kFileOriginEnd, true, 15},     {-11, kFileOriginEnd, false, 15},
        {-1, kFileOriginBegin, false, 15}, {INT64_MAX, kFileOriginCurrent, false, 15},
    };
    for (const SeekCase& c : cases)
    {
        EXPECT_EQ(c.ok, file.Seek(c.offset, c.origin)) << c.offset << " " << c.origin;
        EXPECT_EQ(c.position, file.Position()) << c.offset << " " << c.origin;
    }

    // A write past the end leaves a gap of zeros; a write in the middle overwrites in place.
    EXPECT_TRUE(file.Write(1, "x", &count));
    EXPECT_EQ(16u, file.Position());
    EXPECT_TRUE(file.WriteAt(2, 2, "ab", &count));
    EXPECT_EQ(4u, file.Position());
    EXPECT_TRUE(file.ReadAt(0, 16, buffer, &count));
    EXPECT_EQ(0, std::memcmp(buffer, "01ab456789\0\0\0\0\0x", 16));
    EXPECT_TRUE(file.Close());
}

TEST_F(PosixFilePositionTest, AppendingWritesLandAtTheEnd)
{
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(FileEntry(Path("log.txt").c_str()), kFileOpenWrite, 0));
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(4, "abcd", &count));
    EXPECT_TRUE(writer.Close());

    FileAccessor appender;
    ASSERT_TRUE(appender.Open(FileEntry(Path("log.txt").c_str()), kFileOpenAppend, 0));
    EXPECT_EQ(4u, appender.Position());
    EXPECT_TRUE(appender.Seek(0, kFileOriginBegin));
    EXPECT_TRUE(appender.Write(2, "ef", &count));
    EXPECT_EQ(6u, appender.Position());
    EXPECT_TRUE(appender.WriteAt(1, 1, "g", &count));
    EXPECT_EQ(7u, appender.Position());
    EXPECT_TRUE(appender.Close());
    EXPECT_EQ("abcdefg", ReadText(Path("log.txt")));
}

TEST_F(PosixFilePositionTest, PipesAreReadWhereTheyStand)
{
    const std::string path = Path("fifo");
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    std::thread writer([&] {
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(5, write(fd, "piped", 5));
        close(fd);
    });
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(FileEntry(path.c_str()), kFileOpenRead, 0));
    char buffer[8] = {};
    uint64_t total = 0;
    uint64_t count = 0;
    while (total < 5 && reader.Read(5 - total, buffer + total, &count))
        total += count;
    writer.join();
    EXPECT_EQ(std::string("piped"), std::string(buffer, total));
    EXPECT_EQ(5u, reader.Position());
    EXPECT_TRUE(reader.Close());
}
