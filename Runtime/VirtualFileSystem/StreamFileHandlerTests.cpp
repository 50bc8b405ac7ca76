// One-shot stream entries: a single open among the entry and its copies, refusals that leave the open one
// intact, and the owned stream destroyed exactly once.
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// A memory file that counts its destructions.
class CountingMemoryFile : public MemoryFile
{
public:
    CountingMemoryFile(MemoryFileData* data, int& destroyed)
        : MemoryFile(kMemTempAlloc, data, kFileOpenRead), m_Destroyed(destroyed)
    {
    }
    ~CountingMemoryFile() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

FileEntry MakeCountingEntry(char* bytes, uint64_t size, int& destroyed)
{
    MemoryFileData* data = TOLVO_NEW(ContiguousMemoryFileData, kMemTempAlloc)(kMemTempAlloc, bytes, size, false);
    FileObject* file = TOLVO_NEW(CountingMemoryFile, kMemTempAlloc)(data, destroyed);
    data->Release();
    return MakeFileObjectEntry(kMemTempAlloc, file, true);
}

std::vector<std::string> Messages(LogTestCapture& log)
{
    return log.Messages();
}

// Before the handler kept its closed state, opening the entry or a copy after the close reached the deleted
// handler (a use after free under the sanitizer build).
TEST(StreamFileHandler, OpeningAnyCopyAfterTheCloseIsRefused)
{
    char bytes[] = "one-shot";
    int destroyed = 0;
    FileEntry entry = MakeCountingEntry(bytes, 8, destroyed);
    const FileEntry copy(entry);
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(entry, kFileOpenRead, 0));
        char out[9] = {};
        uint64_t count = 0;
        EXPECT_TRUE(file.Read(8, out, &count));
        EXPECT_STREQ("one-shot", out);
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(nullptr, file.GetEntry().GetFileHandler());
        EXPECT_TRUE(file.Close()); // nothing open any more
    }
    EXPECT_EQ(1, destroyed);

    for (const FileEntry* again : {&copy, static_cast<const FileEntry*>(&entry)})
    {
        LogTestCapture log;
        FileAccessor file;
        EXPECT_FALSE(file.Open(*again, kFileOpenRead, 0));
        EXPECT_EQ(kFileErrorFailed, file.GetEntry().GetError());
        EXPECT_EQ(std::vector<std::string>{"A stream file entry opens once; it was already opened or closed."},
                  Messages(log));
        char out[4] = {};
        EXPECT_FALSE(file.Read(4, out, nullptr));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(1, destroyed);
}

TEST(StreamFileHandler, SecondOpenWhileOpenIsRefusedAndItsCloseLeavesTheFirst)
{
    char bytes[] = "shared bytes";
    int destroyed = 0;
    FileEntry entry = MakeCountingEntry(bytes, 12, destroyed);
    FileAccessor first;
    ASSERT_TRUE(first.Open(entry, kFileOpenRead, 0));
    {
        LogTestCapture log;
        FileAccessor second;
        EXPECT_FALSE(second.Open(FileEntry(entry), kFileOpenRead, 0));
        EXPECT_EQ(1u, log.Entries().size());
        // The refused accessor's close (and destruction) must not close the stream the first one reads.
        EXPECT_TRUE(second.Close());
    }
    EXPECT_EQ(0, destroyed);
    char out[7] = {};
    uint64_t count = 0;
    EXPECT_TRUE(first.ReadAt(7, 5, out, &count));
    EXPECT_STREQ("bytes", out);
    EXPECT_TRUE(first.Close());
    EXPECT_EQ(1, destroyed);
}

// An entry whose open failed is consumed by the close that follows, as before: the owned stream goes, and
// a later open of a copy is refused instead of reaching it.
TEST(StreamFileHandler, CloseAfterAFailedOpenConsumesTheEntry)
{
    char bytes[] = "closed";
    int destroyed = 0;
    MemoryFileData* data = TOLVO_NEW(ContiguousMemoryFileData, kMemTempAlloc)(kMemTempAlloc, bytes, 6, false);
    FileObject* stream = TOLVO_NEW(CountingMemoryFile, kMemTempAlloc)(data, destroyed);
    data->Release();
    EXPECT_TRUE(stream->Close());
    const FileEntry entry = MakeFileObjectEntry(kMemTempAlloc, stream, true);
    {
        LogTestCapture log;
        FileAccessor file;
        EXPECT_FALSE(file.Open(entry, kFileOpenRead, 0));
        EXPECT_EQ(kFileErrorFailed, file.GetEntry().GetError());
        EXPECT_TRUE(log.Entries().empty());
    }
    EXPECT_EQ(1, destroyed);
    LogTestCapture log;
    FileAccessor late;
    EXPECT_FALSE(late.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(std::vector<std::string>{kStreamFileEntryReopenedMessage}, Messages(log));
}
} // namespace
