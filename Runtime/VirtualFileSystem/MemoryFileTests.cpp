#include "Runtime/VirtualFileSystem/MemoryFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

namespace
{
// Holds the creator's reference and drops it at the end of the test.
template <class T>
struct DataRef
{
    template <class... Args>
    explicit DataRef(Args... args) : data(TOLVO_NEW(T, kMemTempAlloc)(kMemTempAlloc, args...))
    {
    }
    ~DataRef() { data->Release(); }
    T* operator->() { return data; }
    T* data;
};
} // namespace

TEST(BlockedMemoryFileData, ReadsAreClippedToTheSize)
{
    DataRef<BlockedMemoryFileData> data(8192u);
    std::vector<uint8_t> bytes(100, 7);
    ASSERT_EQ(100u, data->Write(0, 100, bytes.data()));
    uint8_t out[64];
    struct Case
    {
        uint64_t position, size, expected;
    } cases[] = {{80, 50, 20}, {100, 10, 0}, {200, 10, 0}, {0, 64, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, data->Read(c.position, c.size, out)) << c.position;
}

TEST(BlockedMemoryFileData, SparseWriteAllocatesOnlyTheWrittenBlock)
{
    DataRef<BlockedMemoryFileData> data(8192u);
    const uint8_t one = 0x5A;
    EXPECT_EQ(1u, data->Write(20000, 1, &one));
    EXPECT_EQ(20001u, data->GetSize());
    EXPECT_EQ(3u, data.data->GetBlockTableSize());
    EXPECT_FALSE(data.data->IsBlockAllocated(0));
    EXPECT_FALSE(data.data->IsBlockAllocated(1));
    EXPECT_TRUE(data.data->IsBlockAllocated(2));
    std::vector<uint8_t> out(20001, 0xFF);
    EXPECT_EQ(20001u, data->Read(0, out.size(), out.data()));
    for (size_t i = 0; i < 20000; ++i)
        ASSERT_EQ(0, out[i]) << i;
    EXPECT_EQ(0x5A, out[20000]);
}

TEST(BlockedMemoryFileData, ShrinkKeepsTheFirstBlockBytes)
{
    DataRef<BlockedMemoryFileData> data(8192u);
    const char text[] = "hello";
    data->Write(0, 5, text);
    EXPECT_TRUE(data->SetSize(0));
    EXPECT_EQ(1u, data.data->GetBlockTableSize());
    EXPECT_TRUE(data->SetSize(100));
    char out[5];
    EXPECT_EQ(5u, data->Read(0, 5, out));
    EXPECT_EQ(0, std::memcmp(out, text, 5));
}

TEST(BlockedMemoryFileData, SizesBeyondTheSupportedRangeAreRefusedWhole)
{
    DataRef<BlockedMemoryFileData> data(8192u);
    const uint8_t byte = 1;
    // 2^32 + 10 would store as 10 if the high bits were dropped.
    EXPECT_EQ(0u, data->Write(0x100000000ull + 9, 1, &byte));
    EXPECT_EQ(0u, data->Write(kMaxMemoryFileSize, 1, &byte));
    EXPECT_EQ(0u, data->Write(UINT64_MAX, 2, &byte));
    EXPECT_FALSE(data->SetSize(0x100000000ull + 10));
    EXPECT_EQ(0u, data->GetSize());
    EXPECT_EQ(0u, data.data->GetBlockTableSize());
}

TEST(BlockedMemoryFileData, LockViewsWholeContentsAndCloneIsIndependent)
{
    DataRef<BlockedMemoryFileData> data(16u);
    const char text[] = "0123456789abcdefXYZ"; // 19 bytes: more than one block
    data->Write(0, 19, text);
    void* view = nullptr;
    ASSERT_TRUE(data->Lock(&view));
    EXPECT_EQ(0, std::memcmp(view, text, 19));
    data->Unlock(view);

    MemoryFileData* copy = data->Clone();
    ASSERT_NE(nullptr, copy);
    data->Write(0, 1, "!");
    char out[19];
    EXPECT_EQ(19u, copy->Read(0, 19, out));
    EXPECT_EQ(0, std::memcmp(out, text, 19));
    EXPECT_EQ(1, copy->GetReferenceCount());
    copy->Release();
}

TEST(ContiguousMemoryFileData, CallerMemoryIsWrittenInPlaceAndNeverGrows)
{
    uint8_t caller[10] = {};
    {
        DataRef<ContiguousMemoryFileData> data(static_cast<void*>(caller), uint64_t(10), false);
        const uint8_t five[5] = {1, 2, 3, 4, 5};
        EXPECT_EQ(2u, data->Write(8, 5, five));
        EXPECT_EQ(0u, data->Write(10, 5, five));
        EXPECT_EQ(10u, data->GetSize());
        EXPECT_EQ(1, caller[8]);
        EXPECT_EQ(2, caller[9]);
    }
    // Not owned: the bytes are still ours after the data went (ASan would report a free of stack memory).
    EXPECT_EQ(1, caller[8]);
}

TEST(ContiguousMemoryFileData, OwnedStorageGrowsAndOversizedWrapsAreRefused)
{
    DataRef<ContiguousMemoryFileData> owned(static_cast<void*>(nullptr), uint64_t(4), false);
    EXPECT_EQ(0u, owned->GetSize());
    EXPECT_EQ(6u, owned->Write(2, 6, "abcdef"));
    EXPECT_EQ(8u, owned->GetSize());
    char out[8];
    EXPECT_EQ(8u, owned->Read(0, 8, out));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, std::memcmp(out + 2, "abcdef", 6));
    EXPECT_EQ(0u, owned->Read(0x100000000ull, 8, out));

    // Owned bytes handed over with a size beyond the range are freed, and nothing is exposed.
    void* big = MallocWithLabel(16, 16, kMemTempAlloc);
    DataRef<ContiguousMemoryFileData> refused(big, uint64_t(0x100000010ull), true);
    EXPECT_EQ(0u, refused->GetSize());
}

TEST(MemoryFile, ModesGateReadingAndWriting)
{
    MemoryFile writer(kMemTempAlloc, nullptr, kFileOpenWrite);
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(5, "hello", &count));
    EXPECT_EQ(5u, count);
    char out[5];
    EXPECT_FALSE(writer.ReadAt(0, 5, out, &count));

    MemoryFile reader(kMemTempAlloc, writer.GetData(), kFileOpenRead);
    EXPECT_FALSE(reader.WriteAt(0, 1, "x", &count));
    EXPECT_FALSE(reader.SetLength(0));
    EXPECT_TRUE(reader.ReadAt(0, 5, out, &count));
    EXPECT_EQ(5u, reader.Position());
    // Reading at the end succeeds with nothing; beyond it fails.
    EXPECT_TRUE(reader.Read(5, out, &count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(reader.ReadAt(6, 1, out, &count));

    EXPECT_TRUE(reader.Seek(5, kFileOriginBegin));
    EXPECT_FALSE(reader.Seek(6, kFileOriginBegin));
    EXPECT_TRUE(reader.Seek(2, kFileOriginEnd));
    EXPECT_EQ(3u, reader.Position());
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Read(1, out, &count));
}

TEST(MemoryFile, WritesAndLengthsBeyondTheRangeAreRefusedAndReported)
{
    LogTestCapture log;
    MemoryFile file(kMemTempAlloc, nullptr, kFileOpenReadWrite);
    uint64_t count = 1;
    EXPECT_FALSE(file.WriteAt(0x100000000ull, 1, "x", &count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(file.SetLength(0x100000001ull));
    EXPECT_EQ(0u, file.Size());
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("above the supported"));
}

TEST(MemoryFileEntry, WrapsMemoryAsAFileThatOpensOnce)
{
    char bytes[] = "archive bytes";
    FileEntry entry = MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, bytes, 13, false);
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(entry, kFileOpenRead, 0));
        EXPECT_EQ(13u, file.Size());
        char out[7] = {};
        uint64_t count = 0;
        EXPECT_TRUE(file.ReadAt(8, 5, out, &count));
        EXPECT_EQ(5u, count);
        EXPECT_STREQ("bytes", out);
        EXPECT_TRUE(file.Close());
    }

    LogTestCapture log;
    FileEntry refused = MakeMemoryFileEntry(kMemTempAlloc, kFileOpenRead, bytes, 0x100000000ull + 13, false);
    FileAccessor file;
    EXPECT_FALSE(file.Open(refused, kFileOpenRead, 0));
    EXPECT_EQ(1u, log.Entries().size());
}

// ---------------------------------------------------------------------------------------------------------
// Streaming between two threads

TEST(StreamingMemoryFileData, BoundedStreamCarriesEveryByteBetweenTwoThreads)
{
    DataRef<StreamingMemoryFileData> stream;
    stream->SetBlockSize(256);
    stream->SetUnlimited(false);
    stream->SetBlocking(true);
    constexpr uint32_t kTotal = 256 * 40 + 17; // many times the 4-block limit, ending in a partial block

    std::thread writer([&] {
        std::vector<uint8_t> chunk(100);
        uint32_t written = 0;
        while (written < kTotal)
        {
            const uint32_t n = std::min<uint32_t>(100, kTotal - written);
            for (uint32_t i = 0; i < n; ++i)
                chunk[i] = static_cast<uint8_t>((written + i) * 7);
            written += static_cast<uint32_t>(stream->Write(0, n, chunk.data()));
        }
        stream->FinishWriting();
    });

    std::vector<uint8_t> received;
    uint8_t buffer[300];
    for (;;)
    {
        const uint64_t n = stream->Read(received.size(), sizeof(buffer), buffer);
        received.insert(received.end(), buffer, buffer + n);
        stream->ReleaseBefore(received.size());
        if (n == 0 && stream->IsFinished() && received.size() == stream->GetSize())
            break;
    }
    writer.join();
    ASSERT_EQ(kTotal, received.size());
    for (uint32_t i = 0; i < kTotal; ++i)
        ASSERT_EQ(static_cast<uint8_t>(i * 7), received[i]) << i;
    // Reads below the released part give nothing.
    EXPECT_EQ(0u, stream->Read(0, 10, buffer));
}

TEST(StreamingMemoryFileData, LimitedWriterWaitsForTheReaderAndUnblocksWhenBlockingStops)
{
    DataRef<StreamingMemoryFileData> stream;
    stream->SetBlockSize(64);
    stream->SetUnlimited(false);
    stream->SetBlocking(true);
    std::vector<uint8_t> bytes(64 * 6, 1);
    std::atomic<uint64_t> written{UINT64_MAX};
    std::thread writer([&] { written = stream->Write(0, bytes.size(), bytes.data()); });

    // Four blocks fill; the fifth request waits.
    EXPECT_TRUE(WaitUntil([&] { return stream->GetWriterWaitCount() == 1; }, "the writer to wait for a block"));
    EXPECT_EQ(64u * 4, stream->GetSize());
    EXPECT_EQ(UINT64_MAX, written.load());

    // The reader releases one block: the writer fills it and waits again for the sixth.
    stream->ReleaseBefore(64);
    EXPECT_TRUE(WaitUntil([&] { return stream->GetWriterWaitCount() == 2; }, "the writer to wait again"));
    EXPECT_EQ(64u * 5, stream->GetSize());
    EXPECT_EQ(UINT64_MAX, written.load());

    stream->SetBlocking(false);
    writer.join();
    EXPECT_EQ(64u * 5, written.load());
}

TEST(StreamingMemoryFileData, ReaderGetsOnlyCommittedBytesAfterFinish)
{
    DataRef<StreamingMemoryFileData> stream;
    stream->SetBlocking(true);
    stream->Write(0, 10, "0123456789");
    stream->FinishWriting();
    EXPECT_EQ(0u, stream->Write(0, 3, "abc"));
    char out[32];
    EXPECT_EQ(10u, stream->Read(0, sizeof(out), out));
    EXPECT_EQ(4u, stream->Read(6, sizeof(out), out));
    void* view = nullptr;
    EXPECT_FALSE(stream->Lock(&view));
    EXPECT_EQ(nullptr, stream->Clone());
    EXPECT_TRUE(stream->IsBlocking());
}
