#include "Runtime/Threads/ThreadedRingBuffer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicPointerTag.h"

const char* const kRingBufferReservationTooLargeFormat =
    "ThreadedRingBuffer: a reservation of %u bytes can never be satisfied (buffer size %u bytes)";

static const uint32_t kUnlimitedWrite = 0x7FFFFFFF;
static const uint32_t kMinimumGrowth = 4096;

static inline uint32_t RoundUp(uint64_t value, uint32_t multiple)
{
    return static_cast<uint32_t>((value + multiple - 1) / multiple * multiple);
}

static inline uint64_t LoadPosition(const uint64_t* position)
{
    return __atomic_load_n(position, __ATOMIC_SEQ_CST);
}

static inline void StorePosition(uint64_t* position, uint64_t value)
{
    __atomic_store_n(position, value, __ATOMIC_SEQ_CST);
}

// Distance between two stream positions, clamped to 0..size. Positions are 64-bit running totals, so a stream
// that has carried more than 4 GiB still compares correctly.
static inline uint32_t ClampedDistance(uint64_t from, uint64_t to, uint32_t size)
{
    const int64_t distance = static_cast<int64_t>(to - from);
    if (distance < 0)
        return 0;
    return static_cast<uint32_t>(distance) > size ? size : static_cast<uint32_t>(distance);
}

static void ReportImpossibleReservation(uint32_t length, uint32_t size)
{
    char message[160];
    std::snprintf(message, sizeof(message), kRingBufferReservationTooLargeFormat, length, size);
    ErrorString(message);
}

// Wakes the other side when it announced (waiting == 1) that it sleeps on semaphore; clears the announcement.
static void SignalWaitingSide(uint32_t* waiting, Semaphore* semaphore)
{
    uint32_t expected = 1;
    if (__atomic_load_n(waiting, __ATOMIC_SEQ_CST) == 1 &&
        __atomic_compare_exchange_n(waiting, &expected, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST) &&
        semaphore != nullptr)
        semaphore->Signal();
}

enum class ReservationPlacement
{
    kPlaced,
    kNeverFits, // longer than 4 GiB once rounded, or than the fixed ring
    kPastPositionRange, // would end beyond the 32-bit offset range
};

// Places a reservation of length bytes at offset: the length rounds up to a multiple of the alignment (at
// least 4) and an alignment above 4 also rounds the start. A fixed ring can never hold more than ringSize.
static ReservationPlacement PlaceReservation(uint32_t offset, uint32_t length, uint32_t alignment, bool fixedRing,
                                             uint32_t ringSize, uint32_t& begin, uint32_t& end)
{
    const uint32_t unit = alignment > 4 ? alignment : 4;
    const uint64_t rounded = (static_cast<uint64_t>(length) + unit - 1) / unit * unit;
    if (rounded > 0xFFFFFFFFull || (fixedRing && rounded > ringSize))
        return ReservationPlacement::kNeverFits;
    begin = alignment > 4 ? RoundUp(offset, alignment) : offset;
    const uint64_t end64 = static_cast<uint64_t>(begin) + rounded;
    if (end64 > 0xFFFFFFFFull)
        return ReservationPlacement::kPastPositionRange;
    end = static_cast<uint32_t>(end64);
    return ReservationPlacement::kPlaced;
}

ThreadedRingBuffer::ThreadedRingBuffer(MemoryLabel label) : m_Label(label)
{
}

ThreadedRingBuffer::ThreadedRingBuffer(int mode, uint32_t size, MemoryLabel label) : m_Label(label)
{
    Create(mode, size);
}

ThreadedRingBuffer::~ThreadedRingBuffer()
{
    FreeBuffer();
    DestroySemaphores();
}

void ThreadedRingBuffer::FreeBuffer()
{
    FreeWithLabel(m_Buffer, m_Label);
    m_Buffer = nullptr;
}

void ThreadedRingBuffer::DestroySemaphores()
{
    TOLVO_DELETE(m_WriterSemaphore, kMemThread);
    TOLVO_DELETE(m_ReaderSemaphore, kMemThread);
    m_WriterSemaphore = m_ReaderSemaphore = nullptr;
}

void ThreadedRingBuffer::ClearState()
{
    m_Reader = ReaderState();
    m_Writer = WriterState();
    StorePosition(&m_PublishedRead, 0);
    StorePosition(&m_PublishedWrite, 0);
}

void ThreadedRingBuffer::CreateSemaphores()
{
    if (m_WriterSemaphore == nullptr)
        m_WriterSemaphore = TOLVO_NEW(Semaphore, kMemThread)();
    if (m_ReaderSemaphore == nullptr)
        m_ReaderSemaphore = TOLVO_NEW(Semaphore, kMemThread)();
}

void ThreadedRingBuffer::Create(int mode, uint32_t size)
{
    ClearState();
    m_Mode = mode;
    if (size != 0)
    {
        uint8_t* buffer = static_cast<uint8_t*>(
            ReallocWithLabel(m_Buffer, size, 64, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Buffer = buffer;
        m_Reader.data = m_Writer.data = buffer;
    }
    m_Reader.size = m_Writer.size = size;
    m_Writer.limit = size;
    if (mode == kModeThreaded)
        CreateSemaphores();
    m_LargestWrite = mode == kModeThreaded ? size / 2 : kUnlimitedWrite;
}

void ThreadedRingBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    ClearState();
    m_Mode = kModeReadOnly;
    m_Reader.data = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Reader.limit = m_Reader.size = size;
    StorePosition(&m_PublishedWrite, size);
    m_LargestWrite = kUnlimitedWrite;
}

void ThreadedRingBuffer::Detach()
{
    m_Mode = kModeReadOnly;
    m_LargestWrite = 0;
    m_Buffer = nullptr;
    m_WriterSemaphore = m_ReaderSemaphore = nullptr;
    ClearState();
    m_ReaderBlocked = m_WriterBlocked = nullptr;
    m_ReaderIdle = nullptr;
    m_ReaderPoll = nullptr;
}

void ThreadedRingBuffer::ResetWrite()
{
    m_Writer.offset = 0;
    StorePosition(&m_PublishedWrite, 0);
}

uint32_t ThreadedRingBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.offset : m_Writer.size;
}

bool ThreadedRingBuffer::HasDataToRead() const
{
    return static_cast<int64_t>(LoadPosition(&m_PublishedWrite) - m_Reader.offset - m_Reader.consumedBase) > 0;
}

void ThreadedRingBuffer::SendReadSignal()
{
    SignalWaitingSide(&m_Reader.writerWaiting, m_WriterSemaphore);
}

void ThreadedRingBuffer::SendWriteSignal()
{
    SignalWaitingSide(&m_Writer.readerWaiting, m_ReaderSemaphore);
}

void* ThreadedRingBuffer::WriteReserve(uint32_t length, uint32_t alignment)
{
    // A fixed ring can never hold more than itself: refuse instead of waiting forever.
    uint32_t begin = 0;
    uint32_t end = 0;
    if (PlaceReservation(m_Writer.offset, length, alignment, m_Mode == kModeThreaded, m_Writer.size, begin, end) !=
        ReservationPlacement::kPlaced)
    {
        ReportImpossibleReservation(length, m_Writer.size);
        return nullptr;
    }
    if (end > m_Writer.limit && !WaitForSpace(begin, end))
        return nullptr;
    m_Writer.offset = end;
    return m_Writer.data + begin;
}

void ThreadedRingBuffer::WriteSubmit()
{
    PublishWrite(false);
}

void ThreadedRingBuffer::PublishWrite(bool signal)
{
    StorePosition(&m_PublishedWrite, m_Writer.offset + m_Writer.producedBase);
    if (signal || __atomic_load_n(&m_Writer.readerWaiting, __ATOMIC_SEQ_CST))
        SendWriteSignal();
}

const void* ThreadedRingBuffer::ReadReserve(uint32_t length, uint32_t alignment)
{
    uint32_t begin = 0;
    uint32_t end = 0;
    switch (PlaceReservation(m_Reader.offset, length, alignment, m_Mode == kModeThreaded, m_Reader.size, begin, end))
    {
    case ReservationPlacement::kPlaced:
        break;
    case ReservationPlacement::kNeverFits:
        ReportImpossibleReservation(length, m_Reader.size);
        return nullptr;
    case ReservationPlacement::kPastPositionRange:
        return nullptr;
    }
    if (end > m_Reader.limit && !WaitForData(begin, end))
        return nullptr;
    m_Reader.offset = end;
    return m_Reader.data + begin;
}

void ThreadedRingBuffer::ReadRelease()
{
    PublishRead(false);
}

void ThreadedRingBuffer::PublishRead(bool signal)
{
    StorePosition(&m_PublishedRead, m_Reader.offset + m_Reader.consumedBase);
    if (signal || __atomic_load_n(&m_Reader.writerWaiting, __ATOMIC_SEQ_CST))
        SendReadSignal();
}

void ThreadedRingBuffer::Poll()
{
    if (m_ReaderPoll != nullptr)
        m_ReaderPoll(this, m_ReaderPollData);
}

bool ThreadedRingBuffer::WaitForSpace(uint32_t& begin, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        uint64_t grown = static_cast<uint64_t>(m_Writer.size) * 2;
        const uint32_t needed = end > kMinimumGrowth ? end : kMinimumGrowth;
        if (grown < needed)
            grown = needed;
        if (grown > 0xFFFFFFFFull)
            grown = 0xFFFFFFFFull;
        uint8_t* buffer = static_cast<uint8_t*>(
            ReallocWithLabel(m_Buffer, static_cast<size_t>(grown), 64, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Buffer = buffer;
        m_Reader.data = m_Writer.data = buffer;
        m_Reader.size = m_Writer.size = m_Writer.limit = static_cast<uint32_t>(grown);
        return true;
    }
    if (m_Mode != kModeThreaded || m_WriterSemaphore == nullptr)
    {
        ReportImpossibleReservation(end - begin, m_Writer.size);
        return false;
    }
    const uint32_t size = m_Writer.size;
    if (end > size)
    {
        // Wrap: the tail after begin is skipped on both sides.
        end -= begin;
        begin = 0;
        m_Writer.offset = 0;
        m_Writer.producedBase += size;
    }
    int passes = 0;
    for (;;)
    {
        const uint64_t published = LoadPosition(&m_PublishedRead);
        const uint32_t limit = ClampedDistance(m_Writer.producedBase, published + size, size);
        m_Writer.limit = limit;
        if (limit >= end)
            return true;
        if (++passes <= kSpinPasses)
            continue;
        __atomic_exchange_n(&m_Reader.writerWaiting, 1u, __ATOMIC_SEQ_CST);
        if (LoadPosition(&m_PublishedRead) != published)
            SendReadSignal(); // the reader moved meanwhile: make the wait below return at once
        SendWriteSignal();    // the reader may be asleep waiting for data
        if (m_WriterBlocked != nullptr)
            m_WriterBlocked(true, m_WriterBlockedData);
        m_WriterSemaphore->WaitForSignal();
        if (m_WriterBlocked != nullptr)
            m_WriterBlocked(false, m_WriterBlockedData);
    }
}

bool ThreadedRingBuffer::WaitForData(uint32_t& begin, uint32_t& end)
{
    if (m_Mode != kModeThreaded || m_ReaderSemaphore == nullptr)
    {
        // Nobody else will ever write: what is not there now never comes.
        const uint32_t limit =
            ClampedDistance(m_Reader.consumedBase, LoadPosition(&m_PublishedWrite), m_Reader.size);
        m_Reader.limit = limit;
        return limit >= end;
    }
    const uint32_t size = m_Reader.size;
    if (end > size)
    {
        end -= begin;
        begin = 0;
        m_Reader.offset = 0;
        m_Reader.consumedBase += size;
    }
    WaitForPublished(end);
    return true;
}

void ThreadedRingBuffer::WaitForPublished(uint32_t end)
{
    int passes = 0;
    for (;;)
    {
        const uint64_t published = LoadPosition(&m_PublishedWrite);
        const uint32_t limit = ClampedDistance(m_Reader.consumedBase, published, m_Reader.size);
        m_Reader.limit = limit;
        if (limit >= end)
            return;
        Poll();
        if (m_ReaderIdle != nullptr)
        {
            if (m_ReaderIdle(m_ReaderIdleData))
            {
                passes = 0;
                continue;
            }
            CpuPause();
        }
        if (++passes <= kSpinPasses)
            continue;
        __atomic_exchange_n(&m_Writer.readerWaiting, 1u, __ATOMIC_SEQ_CST);
        if (LoadPosition(&m_PublishedWrite) != published)
            SendWriteSignal(); // wakes itself
        SendReadSignal();      // the writer may be asleep waiting for space
        if (m_ReaderBlocked != nullptr)
            m_ReaderBlocked(true, m_ReaderBlockedData);
        Poll();
        m_ReaderSemaphore->WaitForSignal();
        Poll();
        if (m_ReaderBlocked != nullptr)
            m_ReaderBlocked(false, m_ReaderBlockedData);
    }
}

// Pieces never exceed the largest single write, so a streamed block always fits the ring.
void ThreadedRingBuffer::StreamChunk(uint32_t alignment, uint32_t chunkSize, uint32_t* pieceOut) const
{
    const uint32_t unit = alignment > 4 ? alignment : 4;
    uint32_t piece = chunkSize;
    const uint32_t largest = m_LargestWrite > unit ? m_LargestWrite - (m_LargestWrite % unit) : unit;
    if (piece > largest)
        piece = largest;
    if (piece < 4)
        piece = 4;
    *pieceOut = piece;
}

void ThreadedRingBuffer::WriteStreamingData(const void* data, uint32_t size, bool flush, uint32_t alignment,
                                            uint32_t chunkSize)
{
    uint32_t piece;
    StreamChunk(alignment, chunkSize, &piece);
    if (void* word = WriteReserve(4, 4))
        std::memcpy(word, &size, 4);
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t length = size - done < piece ? size - done : piece;
        void* destination = WriteReserve(length, alignment);
        if (destination == nullptr)
            return;
        std::memcpy(destination, source + done, length);
        done += length;
        WriteSubmit();
    }
    PublishWrite(flush);
}

void ThreadedRingBuffer::ReadStreamingData(void* destination, uint32_t size, bool flush, uint32_t alignment,
                                           uint32_t chunkSize)
{
    uint32_t piece;
    StreamChunk(alignment, chunkSize, &piece);
    ReadReserve(4, 4); // the size word: the reader knows the size already
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t length = size - done < piece ? size - done : piece;
        const void* source = ReadReserve(length, alignment);
        if (source == nullptr)
            return;
        if (target != nullptr)
            std::memcpy(target + done, source, length);
        done += length;
        ReadRelease();
    }
    PublishRead(flush);
}

uint32_t ThreadedRingBuffer::WriteStreamingDataCallback(StreamProducer* producer, void* userData, bool flush,
                                                        uint32_t alignment, uint32_t chunkSize)
{
    uint32_t piece;
    StreamChunk(alignment, chunkSize + 4, &piece);
    const uint32_t capacity = piece - 4;
    uint32_t total = 0;
    for (;;)
    {
        uint8_t* block = static_cast<uint8_t*>(WriteReserve(capacity + 4, alignment));
        if (block == nullptr)
            return total;
        uint32_t produced = 0;
        const bool more = producer(block + 4, capacity, &produced, userData);
        if (produced > capacity)
            produced = capacity;
        std::memcpy(block, &produced, 4);
        total += produced;
        uint8_t* flag = static_cast<uint8_t*>(WriteReserve(4, 4));
        if (flag == nullptr)
            return total;
        flag[0] = more ? 1 : 0;
        WriteSubmit();
        if (!more)
            break;
    }
    if (flush)
        SendWriteSignal();
    return total;
}

uint32_t ThreadedRingBuffer::ReadStreamingDataCallback(StreamConsumer* consumer, void* userData, bool flush,
                                                       uint32_t alignment, uint32_t chunkSize)
{
    uint32_t piece;
    StreamChunk(alignment, chunkSize + 4, &piece);
    const uint32_t capacity = piece - 4;
    uint32_t total = 0;
    for (;;)
    {
        const uint8_t* block = static_cast<const uint8_t*>(ReadReserve(capacity + 4, alignment));
        if (block == nullptr)
            return total;
        uint32_t count;
        std::memcpy(&count, block, 4);
        if (count > capacity)
            count = capacity;
        consumer(block + 4, count, userData);
        total += count;
        const uint8_t* flag = static_cast<const uint8_t*>(ReadReserve(4, 4));
        const bool more = flag != nullptr && flag[0] != 0;
        ReadRelease();
        if (!more)
            break;
    }
    if (flush)
        SendReadSignal();
    return total;
}

// ---------------------------------------------------------------------------------------------------------------

GrowableThreadedRingBuffer::GrowableThreadedRingBuffer() : ThreadedRingBuffer(kMemUtility), m_Chunks(kMemTempJobAlloc)
{
    m_Mode = kModeChunked;
    CreateSemaphores();
}

GrowableThreadedRingBuffer::~GrowableThreadedRingBuffer()
{
    FreeChunks();
}

void GrowableThreadedRingBuffer::LockChunks()
{
    if (__atomic_fetch_add(&m_ChunkLockCount, 1, __ATOMIC_SEQ_CST) > 0)
        m_ChunkLockSemaphore.WaitForSignal();
}

void GrowableThreadedRingBuffer::UnlockChunks()
{
    if (__atomic_fetch_sub(&m_ChunkLockCount, 1, __ATOMIC_SEQ_CST) > 1)
        m_ChunkLockSemaphore.Signal();
}

void GrowableThreadedRingBuffer::FreeChunks()
{
    LockChunks();
    for (uint32_t i = 0; i < m_Chunks.size(); ++i)
    {
        if (m_Free != nullptr)
            m_Free(m_Chunks[i].data, m_Chunks[i].size);
    }
    m_Chunks.clear();
    m_NextReaderChunk = 0;
    __atomic_store_n(&m_UntakenChunks, 0, __ATOMIC_SEQ_CST);
    UnlockChunks();
}

void GrowableThreadedRingBuffer::CreateGrowable(uint32_t minimumChunkSize, ChunkAllocate* allocate, ChunkFree* free)
{
    CreateSemaphores();
    FreeChunks();
    ClearState();
    m_LargestWrite = minimumChunkSize / 2;
    m_MinimumChunkSize = minimumChunkSize;
    m_Allocate = allocate;
    m_Free = free;
}

void GrowableThreadedRingBuffer::Destroy()
{
    FreeChunks();
    ClearState();
}

void GrowableThreadedRingBuffer::WakeReader()
{
    __atomic_fetch_add(&m_PendingReaderRequests, 1, __ATOMIC_SEQ_CST);
    m_ChunkSemaphore.Signal();
}

bool GrowableThreadedRingBuffer::WaitForSpace(uint32_t& begin, uint32_t& end)
{
    const uint32_t length = end - begin;
    const uint32_t size = length > m_MinimumChunkSize ? length : m_MinimumChunkSize;
    if (m_Allocate == nullptr || size == 0)
        return false;
    uint8_t* chunk = static_cast<uint8_t*>(m_Allocate(size));
    if (chunk == nullptr)
        return false;
    LockChunks();
    m_Chunks.push_back(Chunk{chunk, size});
    UnlockChunks();
    // Everything written to the old chunk is published before the reader may switch to the new one.
    StorePosition(&m_PublishedWrite, m_Writer.offset + m_Writer.producedBase);
    m_Writer.producedBase += m_Writer.size;
    m_Writer.offset = 0;
    m_Writer.data = chunk;
    m_Writer.size = m_Writer.limit = size;
    begin = 0;
    end = length;
    __atomic_fetch_add(&m_UntakenChunks, 1, __ATOMIC_SEQ_CST);
    m_ChunkSemaphore.Signal();
    return true;
}

bool GrowableThreadedRingBuffer::WaitForData(uint32_t& begin, uint32_t& end)
{
    // The writer starts a new chunk exactly when a reservation does not fit its current one, and the reader makes
    // the same reservations: past the end of this chunk means "take the next one".
    if (end > m_Reader.size)
    {
        for (;;)
        {
            m_ChunkSemaphore.WaitForSignal();
            if (__atomic_load_n(&m_PendingReaderRequests, __ATOMIC_SEQ_CST) > 0)
            {
                __atomic_fetch_sub(&m_PendingReaderRequests, 1, __ATOMIC_SEQ_CST);
                Poll();
                continue;
            }
            if (__atomic_load_n(&m_UntakenChunks, __ATOMIC_SEQ_CST) > 0)
            {
                __atomic_fetch_sub(&m_UntakenChunks, 1, __ATOMIC_SEQ_CST);
                break;
            }
        }
        LockChunks();
        const Chunk chunk = m_Chunks[m_NextReaderChunk++];
        UnlockChunks();
        const uint32_t length = end - begin;
        m_Reader.consumedBase += m_Reader.size;
        m_Reader.data = chunk.data;
        m_Reader.offset = 0;
        m_Reader.limit = 0;
        m_Reader.size = chunk.size;
        begin = 0;
        end = length;
    }
    WaitForPublished(end);
    return true;
}
