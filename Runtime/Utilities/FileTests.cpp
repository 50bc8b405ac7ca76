#include "Runtime/Utilities/File.h"

#include <chrono>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class FileTest : public TestTemporaryFolder
{
};

TEST_F(FileTest, OpenReadWriteAndPositions)
{
    LogTestCapture capture;
    {
        File never;
        EXPECT_FALSE(never.IsOpen());
    }
    EXPECT_TRUE(capture.Entries().empty()); // a never-opened file reports nothing

    WriteText(Path("f"), std::string(105, 'x'));
    File file;
    ASSERT_TRUE(file.Open("f", kFileOpenRead));
    EXPECT_TRUE(file.IsOpen());
    char buffer[16];
    EXPECT_EQ(5u, file.Read(100, buffer, 10));
    EXPECT_EQ(105u, file.GetPosition());
    EXPECT_EQ(105u, file.GetFileLength());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());

    File writer;
    ASSERT_TRUE(writer.Open(CorePath("w"), kFileOpenWrite));
    EXPECT_TRUE(writer.Write("abc", 3));
    EXPECT_TRUE(writer.Write("", 0));
    EXPECT_TRUE(writer.Write(10, "z", 1));
    EXPECT_EQ(11u, writer.GetPosition());
    EXPECT_TRUE(writer.SetFileLength(4));
    writer.Close();
    EXPECT_EQ(std::string("abc\0", 4), ReadText(Path("w")));

    File reader;
    ASSERT_TRUE(reader.Open("w", kFileOpenRead));
    EXPECT_EQ(2u, reader.Read(buffer, 2));
    EXPECT_EQ(2u, reader.Read(buffer, 8));
    EXPECT_EQ(4u, reader.GetPosition());
    // Re-opening closes the previous file first.
    ASSERT_TRUE(reader.Open("f", kFileOpenRead));
    EXPECT_EQ(0u, reader.GetPosition());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(FileTest, OpenRetriesOnlyWhenAsked)
{
    File file;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("missing", kFileOpenRead, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_FALSE(file.IsOpen());

    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("missing", kFileOpenRead, 3));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(790)); // four sleeps of 0.2 seconds
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, LocksBetweenOpenFiles)
{
    WriteText(Path("lock"), "x");
    File first;
    File second;
    ASSERT_TRUE(first.Open("lock", kFileOpenRead));
    ASSERT_TRUE(second.Open("lock", kFileOpenRead));
    EXPECT_TRUE(first.Lock(kFileLockExclusive));
    EXPECT_FALSE(second.Lock(kFileLockExclusive));
    EXPECT_FALSE(second.Lock(kFileLockShared));
    first.Close(); // closing releases the lock
    EXPECT_TRUE(second.Lock(kFileLockShared));
    EXPECT_TRUE(second.Lock(kFileUnlock));
}
} // namespace
