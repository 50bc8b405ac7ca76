#include "Runtime/VirtualFileSystem/File.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/TestFileSystemHandlers.h"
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

// Records the waits between open attempts instead of sleeping; beforeWait runs at the start of each.
struct RetryRecorder
{
    std::vector<double> waits;
    std::function<void(int)> beforeWait;
    RetryRecorder() { File::SetOpenRetryWait(&Wait, this); }
    ~RetryRecorder() { File::SetOpenRetryWait(nullptr); }
    static void Wait(double seconds, void* userData)
    {
        RetryRecorder* recorder = static_cast<RetryRecorder*>(userData);
        recorder->waits.push_back(seconds);
        if (recorder->beforeWait)
            recorder->beforeWait(static_cast<int>(recorder->waits.size()));
    }
};

TEST_F(FileTest, OpenRetriesOnlyWhenAsked)
{
    RetryRecorder retries;
    File file;
    EXPECT_FALSE(file.Open("missing", kFileOpenRead, 0));
    EXPECT_TRUE(retries.waits.empty()); // no retry: given up at once
    EXPECT_FALSE(file.IsOpen());

    EXPECT_FALSE(file.Open("missing", kFileOpenRead, 3));
    // Five attempts in all: four waits of 0.2 seconds, and no more.
    EXPECT_EQ((std::vector<double>{0.2, 0.2, 0.2, 0.2}), retries.waits);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, TheDefaultWaitBetweenAttemptsSleeps)
{
    // Without an installed wait the four waits are real sleeps of 0.2 seconds. Only the lower bound is checked:
    // a loaded machine may take longer, never shorter.
    File file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("missing", kFileOpenRead, kFileOpenRetry));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(790));
}

TEST_F(FileTest, AFileThatAppearsDuringTheRetriesIsOpened)
{
    RetryRecorder retries;
    retries.beforeWait = [this](int wait) {
        if (wait == 2)
            WriteText(Path("late"), "arrived");
    };
    File file;
    ASSERT_TRUE(file.Open("late", kFileOpenRead, kFileOpenRetry));
    EXPECT_EQ(2u, retries.waits.size()); // the third attempt found it
    char buffer[8] = {};
    EXPECT_EQ(7u, file.Read(0, buffer, sizeof(buffer)));
    EXPECT_STREQ("arrived", buffer);
}

TEST_F(FileTest, AFailedCloseIsReportedWithThePath)
{
    std::filesystem::create_directories(Path("failing"));
    WriteText(Path("failing/f"), "x");
    TestSubtreeHandler handler(Path("failing"));
    handler.m_FailClose = true;
    ASSERT_TRUE(GetFileSystem().MountHandler(&handler));
    {
        LogTestCapture capture;
        File file;
        ASSERT_TRUE(file.Open(CorePath("failing/f"), kFileOpenRead));
        EXPECT_FALSE(file.Close());
        EXPECT_FALSE(file.IsOpen());
        const std::vector<LogTestCapture::Entry> entries = capture.Entries();
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ("Closing file " + Path("failing/f"), entries[0].message);
        EXPECT_EQ(kLogTypeError, entries[0].type);
        EXPECT_EQ(kLogModeError, entries[0].mode);
        EXPECT_NE(std::string::npos, entries[0].file.find("File.cpp")) << entries[0].file; // reported by File
        EXPECT_TRUE(file.Close()); // nothing left to close: no second report
        EXPECT_EQ(1u, capture.Entries().size());
    }
    GetFileSystem().UnmountHandler(&handler);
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
