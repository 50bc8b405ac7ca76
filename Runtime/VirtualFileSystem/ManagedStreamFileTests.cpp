#include "Runtime/VirtualFileSystem/ManagedStreamFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
// Byte p of every fake stream; positions 2^32 apart hold different bytes.
uint8_t StreamByte(uint64_t p)
{
    return static_cast<uint8_t>(p ^ (p >> 8) ^ ((p >> 32) * 0x5B));
}

// A managed stream as the scripting runtime would present it: its bytes are generated from the position,
// its byte arrays are vectors, and every managed call is counted. Knobs make it misbehave.
struct FakeManagedStream
{
    uint64_t length = 0;
    int64_t position = 0;
    // At most this many bytes per read call (a stream that returns short reads), 0 for no limit.
    int32_t maxChunk = 0;

    int reads = 0, seeks = 0, lengthCalls = 0, arrays = 0, attaches = 0;
    int32_t lastCount = -1;
    ManagedDomain* attachedDomain = nullptr;

    bool throwOnRead = false, throwOnSeek = false, throwOnLength = false, failAllocation = false;
    // When set, the read (numbered from 1) answers this byte count instead of the truth.
    int readToLie = 0;
    int32_t liedCount = 0;
    std::optional<int64_t> seekAnswer;
    std::optional<int64_t> lengthAnswer;

    std::list<std::vector<uint8_t>> createdArrays;

    ManagedObject* Object() { return reinterpret_cast<ManagedObject*>(this); }
};

FakeManagedStream* g_Stream = nullptr;

FakeManagedStream& StreamOf(ManagedObject* stream)
{
    EXPECT_EQ(g_Stream->Object(), stream);
    return *g_Stream;
}

bool FakeRead(ManagedObject* buffer, int32_t offset, int32_t count, ManagedObject* stream, int32_t* bytesRead)
{
    FakeManagedStream& s = StreamOf(stream);
    ++s.reads;
    s.lastCount = count;
    if (s.throwOnRead)
        return false;
    std::vector<uint8_t>& array = *reinterpret_cast<std::vector<uint8_t>*>(buffer);
    EXPECT_LE(static_cast<size_t>(offset) + static_cast<size_t>(count), array.size());
    const uint64_t at = static_cast<uint64_t>(s.position);
    const uint64_t available = s.length > at ? s.length - at : 0;
    int32_t n = static_cast<int32_t>(std::min<uint64_t>(available, static_cast<uint64_t>(count)));
    if (s.maxChunk > 0)
        n = std::min(n, s.maxChunk);
    for (int32_t i = 0; i < n; ++i)
        array[static_cast<size_t>(offset + i)] = StreamByte(at + static_cast<uint64_t>(i));
    s.position += n;
    *bytesRead = s.reads == s.readToLie ? s.liedCount : n;
    return true;
}

bool FakeSeek(int64_t offset, int32_t origin, ManagedObject* stream, int64_t* newPosition)
{
    FakeManagedStream& s = StreamOf(stream);
    ++s.seeks;
    EXPECT_EQ(-1, *newPosition);
    if (s.throwOnSeek)
        return false;
    const int64_t base = origin == kManagedSeekBegin ? 0
                         : origin == kManagedSeekEnd ? static_cast<int64_t>(s.length)
                                                     : s.position;
    s.position = s.seekAnswer.value_or(base + offset);
    *newPosition = s.position;
    return true;
}

bool FakeLength(ManagedObject* stream, int64_t* length)
{
    FakeManagedStream& s = StreamOf(stream);
    ++s.lengthCalls;
    EXPECT_EQ(-1, *length);
    if (s.throwOnLength)
        return false;
    *length = s.lengthAnswer.value_or(static_cast<int64_t>(s.length));
    return true;
}

ManagedObject* FakeCreateByteArray(int32_t length)
{
    ++g_Stream->arrays;
    if (g_Stream->failAllocation)
        return nullptr;
    g_Stream->createdArrays.emplace_back(static_cast<size_t>(length));
    return reinterpret_cast<ManagedObject*>(&g_Stream->createdArrays.back());
}

uint8_t* FakeByteArrayData(ManagedObject* array)
{
    return reinterpret_cast<std::vector<uint8_t>*>(array)->data();
}

void FakeAttach(ManagedDomain* domain)
{
    ++g_Stream->attaches;
    g_Stream->attachedDomain = domain;
}

ManagedDomain* const kDomain = reinterpret_cast<ManagedDomain*>(static_cast<uintptr_t>(0x1000));

ManagedStreamServices FullServices()
{
    ManagedStreamServices services;
    services.read = &FakeRead;
    services.seek = &FakeSeek;
    services.length = &FakeLength;
    services.createByteArray = &FakeCreateByteArray;
    services.byteArrayData = &FakeByteArrayData;
    services.attachThreadIfNeeded = &FakeAttach;
    return services;
}

class ManagedStreamFileTest : public ::testing::Test
{
protected:
    ManagedStreamFileTest()
    {
        g_Stream = &stream;
        SetManagedStreamServices(FullServices());
    }
    ~ManagedStreamFileTest() override
    {
        SetManagedStreamServices(ManagedStreamServices());
        g_Stream = nullptr;
    }

    ManagedStreamFile MakeFile(uint64_t length, int32_t bufferSize = 0)
    {
        stream.length = length;
        ManagedGCHandle handle;
        ManagedGCHandle::AcquireStrong(handle, stream.Object());
        return ManagedStreamFile(stream.Object(), handle, kDomain, bufferSize);
    }

    static void ExpectStreamBytes(const std::vector<uint8_t>& bytes, uint64_t start, uint64_t count)
    {
        ASSERT_GE(bytes.size(), count);
        for (uint64_t i = 0; i < count; ++i)
            ASSERT_EQ(StreamByte(start + i), bytes[i]) << "at " << start + i;
    }

    bool HasError(const std::string& message)
    {
        for (const LogTestCapture::Entry& entry : log.Entries())
            if (entry.message == message)
                return true;
        return false;
    }

    FakeManagedStream stream;
    LogTestCapture log;
};
} // namespace

TEST_F(ManagedStreamFileTest, ReadsStopAtTheEndOfTheStream)
{
    ManagedStreamFile file = MakeFile(10);
    std::vector<uint8_t> out(100);
    uint64_t read = 99;
    EXPECT_TRUE(file.ReadAt(0, 100, out.data(), &read));
    EXPECT_EQ(10u, read);
    ExpectStreamBytes(out, 0, 10);
    EXPECT_EQ(10u, file.Position());

    read = 99;
    EXPECT_FALSE(file.ReadAt(10, 5, out.data(), &read));
    EXPECT_EQ(0u, read);

    read = 99;
    EXPECT_TRUE(file.ReadAt(3, 0, out.data(), &read));
    EXPECT_EQ(0u, read);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ManagedStreamFileTest, SequentialReadsAreServedFromOneRefill)
{
    ManagedStreamFile file = MakeFile(5000);
    std::vector<uint8_t> out(1000);
    uint64_t read = 0;
    ASSERT_TRUE(file.Read(1000, out.data(), &read));
    ExpectStreamBytes(out, 0, 1000);
    ASSERT_TRUE(file.Read(1000, out.data(), &read));
    ExpectStreamBytes(out, 1000, 1000);
    EXPECT_EQ(2000u, file.Position());
    EXPECT_EQ(1, stream.seeks);
    EXPECT_EQ(1, stream.reads);
    EXPECT_EQ(ManagedStreamFile::kDefaultReadBufferSize, stream.lastCount);
    EXPECT_EQ(1, stream.arrays);
    // Every managed call (array, seek, read) attaches the thread to the file's domain first.
    EXPECT_EQ(3, stream.attaches);
    EXPECT_EQ(kDomain, stream.attachedDomain);
}

TEST_F(ManagedStreamFileTest, ReadsAcrossRefillsAndJumpsReturnTheStreamBytes)
{
    struct Case
    {
        uint64_t position, size, expectedRead;
        int seeksAfter, readsAfter;
    } cases[] = {
        {0, 40, 40, 1, 3},      // three refills of 16
        {40, 8, 8, 1, 3},       // still inside the third refill
        {48, 20, 20, 1, 5},     // continues without seeking
        {10, 4, 4, 2, 6},       // backwards: one seek, one refill
        {190, 50, 10, 3, 8},    // jump near the end, stops at 200 (the second refill reports the end)
    };
    ManagedStreamFile file = MakeFile(200, 16);
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(c.size);
        uint64_t read = 0;
        EXPECT_TRUE(file.ReadAt(c.position, c.size, out.data(), &read)) << c.position;
        EXPECT_EQ(c.expectedRead, read) << c.position;
        ExpectStreamBytes(out, c.position, read);
        EXPECT_EQ(c.position + read, file.Position());
        EXPECT_EQ(c.seeksAfter, stream.seeks) << c.position;
        EXPECT_EQ(c.readsAfter, stream.reads) << c.position;
    }
}

TEST_F(ManagedStreamFileTest, ShortManagedReadsAreGathered)
{
    ManagedStreamFile file = MakeFile(100, 16);
    stream.maxChunk = 3;
    std::vector<uint8_t> out(100);
    uint64_t read = 0;
    EXPECT_TRUE(file.ReadAt(5, 60, out.data(), &read));
    EXPECT_EQ(60u, read);
    ExpectStreamBytes(out, 5, 60);
    EXPECT_EQ(1, stream.seeks);
}

TEST_F(ManagedStreamFileTest, SeekMovesOnlyThePosition)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        uint64_t expected;
    } cases[] = {
        {-5, kFileOriginBegin, 0},
        {7, kFileOriginBegin, 7},
        {3, kFileOriginCurrent, 10},
        {-20, kFileOriginCurrent, 0},
        {-2, kFileOriginEnd, 98},
        {5, kFileOriginEnd, 105},
        {-1000, kFileOriginEnd, 0},
        {max, kFileOriginEnd, static_cast<uint64_t>(max)},
        {max, kFileOriginCurrent, static_cast<uint64_t>(max)},
        {min, kFileOriginCurrent, 0},
        {42, static_cast<FileOrigin>(9), 0},
    };
    ManagedStreamFile file = MakeFile(100);
    for (const Case& c : cases)
    {
        EXPECT_TRUE(file.Seek(c.offset, c.origin));
        EXPECT_EQ(c.expected, file.Position()) << c.offset << " from " << c.origin;
    }
    EXPECT_EQ(0, stream.seeks);
    EXPECT_EQ(0, stream.reads);
    EXPECT_EQ(1, stream.lengthCalls);

    // The next read seeks the managed stream to the position.
    file.Seek(30, kFileOriginBegin);
    uint8_t out[4];
    uint64_t read = 0;
    EXPECT_TRUE(file.Read(4, out, &read));
    EXPECT_EQ(4u, read);
    EXPECT_EQ(StreamByte(30), out[0]);
    EXPECT_EQ(34u, file.Position());
}

TEST_F(ManagedStreamFileTest, SizeIsAskedOnceUnlessZero)
{
    ManagedStreamFile file = MakeFile(1234);
    EXPECT_EQ(1234u, file.Size());
    EXPECT_EQ(1234u, file.Size());
    EXPECT_EQ(1, stream.lengthCalls);

    ManagedStreamFile empty = MakeFile(0);
    stream.lengthCalls = 0;
    EXPECT_EQ(0u, empty.Size());
    EXPECT_EQ(0u, empty.Size());
    EXPECT_EQ(2, stream.lengthCalls);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ManagedStreamFileTest, UnusableLengthsAnswerZero)
{
    {
        ManagedStreamFile file = MakeFile(50);
        stream.lengthAnswer = -7;
        EXPECT_EQ(0u, file.Size());
        EXPECT_TRUE(HasError(Format("ManagedStreamFile: stream Length returned a negative length %lld", -7LL).c_str()));
        // Not cached: a stream that recovers is believed.
        stream.lengthAnswer.reset();
        EXPECT_EQ(50u, file.Size());
    }
    {
        ManagedStreamFile file = MakeFile(50);
        stream.throwOnLength = true;
        EXPECT_EQ(0u, file.Size());
        // Seeking from the end of an unknown length starts at 0.
        EXPECT_TRUE(file.Seek(-3, kFileOriginEnd));
        EXPECT_EQ(0u, file.Position());
    }
    {
        ManagedStreamServices services = FullServices();
        services.length = nullptr;
        SetManagedStreamServices(services);
        ManagedStreamFile file = MakeFile(50);
        EXPECT_EQ(0u, file.Size());
        EXPECT_TRUE(HasError("ManagedStreamFile: Stream Size method is not valid"));
    }
}

TEST_F(ManagedStreamFileTest, OverclaimingReadStopsWithWhatWasCopied)
{
    ManagedStreamFile file = MakeFile(200, 16);
    stream.readToLie = 2;
    stream.liedCount = 17;
    std::vector<uint8_t> out(40);
    uint64_t read = 0;
    EXPECT_TRUE(file.ReadAt(0, 40, out.data(), &read));
    EXPECT_EQ(16u, read);
    ExpectStreamBytes(out, 0, 16);
    EXPECT_TRUE(HasError(
        Format("ManagedStreamFile: stream Read returned more bytes read %d than requested %d", 17, 16).c_str()));

    // The managed stream moved during the refused read: the next read seeks back before trusting it.
    EXPECT_TRUE(file.ReadAt(16, 24, out.data(), &read));
    EXPECT_EQ(24u, read);
    ExpectStreamBytes(out, 16, 24);
    EXPECT_EQ(2, stream.seeks);
}

TEST_F(ManagedStreamFileTest, FailedManagedCallsEndTheRead)
{
    struct Case
    {
        const char* name;
        void (*setUp)(FakeManagedStream&);
        std::string expectedError; // empty: reported by the runtime, not the file
    } cases[] = {
        {"read throws", [](FakeManagedStream& s) { s.throwOnRead = true; }, ""},
        {"seek throws", [](FakeManagedStream& s) { s.throwOnSeek = true; }, ""},
        {"negative count",
         [](FakeManagedStream& s) {
             s.readToLie = 1;
             s.liedCount = -4;
         },
         Format("ManagedStreamFile: stream Read returned a negative byte count %d", -4).c_str()},
        // Landing past the requested position would have the read seek again forever.
        {"seek lands elsewhere", [](FakeManagedStream& s) { s.seekAnswer = 50; },
         Format("ManagedStreamFile: stream Seek to %llu moved the stream to %lld instead", 20ULL, 50LL).c_str()},
        {"seek answers negative", [](FakeManagedStream& s) { s.seekAnswer = -1; },
         Format(kManagedStreamSeekWrongPositionMessage, 20ULL, -1LL).c_str()},
        {"no array", [](FakeManagedStream& s) { s.failAllocation = true; },
         Format("ManagedStreamFile: failed to allocate managed read buffer %dKB %dB", 32, 32768).c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stream = FakeManagedStream();
        log.Clear();
        ManagedStreamFile file = MakeFile(100);
        c.setUp(stream);
        uint8_t out[10];
        uint64_t read = 99;
        EXPECT_FALSE(file.ReadAt(20, 10, out, &read));
        EXPECT_EQ(0u, read);
        EXPECT_LE(stream.seeks, 1);
        EXPECT_LE(stream.reads, 1);
        if (!c.expectedError.empty())
        {
            EXPECT_TRUE(HasError(c.expectedError));
        }

        // Once the stream behaves again the same file reads correctly.
        // The file keeps using the byte array it created: it moves over with the list's nodes.
        FakeManagedStream healthy;
        healthy.length = 100;
        healthy.position = stream.position;
        healthy.createdArrays = std::move(stream.createdArrays);
        stream = std::move(healthy);
        EXPECT_TRUE(file.ReadAt(20, 10, out, &read));
        EXPECT_EQ(10u, read);
        EXPECT_EQ(StreamByte(20), out[0]);
        EXPECT_EQ(StreamByte(29), out[9]);
    }
}

TEST_F(ManagedStreamFileTest, StreamsBeyondFourGigabytesKeepFullPositions)
{
    const uint64_t far = (1ull << 32) + 10;
    ManagedStreamFile file = MakeFile(far + 100, 64);
    uint8_t out[8];
    uint64_t read = 0;
    ASSERT_TRUE(file.ReadAt(far, 8, out, &read));
    EXPECT_EQ(StreamByte(far), out[0]);
    // Position 10 is 2^32 below the buffered bytes: it must not be served from them.
    ASSERT_TRUE(file.ReadAt(10, 8, out, &read));
    EXPECT_EQ(StreamByte(10), out[0]);
    EXPECT_NE(StreamByte(far), StreamByte(10));
    EXPECT_EQ(2, stream.seeks);

    EXPECT_FALSE(file.ReadAt(1ull << 63, 8, out, &read));
    EXPECT_EQ(0u, read);
    EXPECT_TRUE(
        HasError(Format("ManagedStreamFile: read position %llu is beyond the range of a stream", 1ull << 63).c_str()));
    EXPECT_EQ(2, stream.seeks);
}

TEST_F(ManagedStreamFileTest, ClosedFileReportsAndFails)
{
    ManagedStreamFile file = MakeFile(100);
    uint8_t out[10];
    uint64_t read = 0;
    ASSERT_TRUE(file.ReadAt(0, 10, out, &read));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());

    // Even bytes that were buffered are gone.
    EXPECT_FALSE(file.ReadAt(0, 10, out, &read));
    EXPECT_EQ(0u, read);
    std::vector<LogTestCapture::Entry> entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ("ManagedStreamFile: Stream Seek method is not valid", entries[0].message);
    EXPECT_EQ(1, stream.seeks);
    EXPECT_EQ(1, stream.reads);
}

TEST_F(ManagedStreamFileTest, MissingRuntimeMethodsAreReported)
{
    {
        SetManagedStreamServices(ManagedStreamServices());
        ManagedStreamFile file = MakeFile(100);
        uint8_t out[4];
        uint64_t read = 9;
        EXPECT_FALSE(file.ReadAt(0, 4, out, &read));
        EXPECT_EQ(0u, read);
        EXPECT_TRUE(HasError(kManagedStreamSeekMethodInvalidMessage));
    }
    {
        ManagedStreamServices services = FullServices();
        services.read = nullptr;
        SetManagedStreamServices(services);
        ManagedStreamFile file = MakeFile(100);
        uint8_t out[4];
        uint64_t read = 9;
        EXPECT_FALSE(file.ReadAt(0, 4, out, &read));
        EXPECT_EQ(0u, read);
        EXPECT_TRUE(HasError("ManagedStreamFile: Stream Read method is not valid"));
    }
}

TEST_F(ManagedStreamFileTest, BufferSizeFromTheCreator)
{
    struct Case
    {
        int32_t given, used;
        bool reported;
    } cases[] = {{0, 32768, false}, {64, 64, false}, {-5, 32768, true}};
    for (const Case& c : cases)
    {
        log.Clear();
        stream = FakeManagedStream();
        ManagedStreamFile file = MakeFile(100000, c.given);
        EXPECT_EQ(c.used, file.GetReadBufferSize());
        uint8_t out[1];
        uint64_t read = 0;
        EXPECT_TRUE(file.ReadAt(0, 1, out, &read));
        EXPECT_EQ(c.used, stream.lastCount);
        EXPECT_EQ(
            c.reported,
            HasError(Format("ManagedStreamFile: read buffer size %d is not valid, using %d", c.given, 32768).c_str()));
    }
}

TEST_F(ManagedStreamFileTest, WritingAndResizingAreRefused)
{
    ManagedStreamFile file = MakeFile(100);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    uint64_t written = 9;
    EXPECT_FALSE(file.Write(4, bytes, &written));
    EXPECT_EQ(0u, written);
    written = 9;
    EXPECT_FALSE(file.WriteAt(0, 4, bytes, &written));
    EXPECT_EQ(0u, written);
    EXPECT_FALSE(file.SetLength(10));
    EXPECT_FALSE(file.IsNativeFile());
    EXPECT_EQ(0, stream.reads + stream.seeks);
}

TEST_F(ManagedStreamFileTest, EntryOpensAndReadsThroughAnAccessor)
{
    stream.length = 300;
    ManagedGCHandle handle;
    ManagedGCHandle::AcquireStrong(handle, stream.Object());
    FileEntry entry = CreateManagedStreamFileEntry(kMemFile, stream.Object(), handle, kDomain, 0);

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(300u, accessor.Size());
    std::vector<uint8_t> out(50);
    uint64_t read = 0;
    ASSERT_TRUE(accessor.Read(50, out.data(), &read));
    EXPECT_EQ(50u, read);
    ExpectStreamBytes(out, 0, 50);
    EXPECT_TRUE(accessor.Seek(-20, kFileOriginEnd));
    EXPECT_EQ(280u, accessor.Position());
    ASSERT_TRUE(accessor.Read(50, out.data(), &read));
    EXPECT_EQ(20u, read);
    ExpectStreamBytes(out, 280, 20);
    ASSERT_TRUE(accessor.ReadAt(100, 10, out.data(), &read));
    ExpectStreamBytes(out, 100, 10);
    uint64_t written = 9;
    EXPECT_FALSE(accessor.Write(1, out.data(), &written));
    EXPECT_EQ(0u, written);
    // Closing deletes the file and its handler (a leak would show under the sanitizer build).
    EXPECT_TRUE(accessor.Close());
}
