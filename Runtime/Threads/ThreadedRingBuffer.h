// A byte stream from exactly one writer thread to exactly one reader thread (the threaded graphics device's command
// stream), plus a growable single-thread recording buffer, a read-only view of finished data, and a chunked
// variant fed from separately allocated chunks. Both sides spin on the other's published position before they
// sleep on a semaphore, so a busy stream costs no system calls.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Semaphore.h"

// Reported when a reservation can never be satisfied (larger than a fixed ring, or past the end of a buffer
// that nobody will write again): length, buffer size.
extern const char* const kRingBufferReservationTooLargeFormat;

class ThreadedRingBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0, // fixed-size ring between two threads, with semaphores
        kModeReadOnly = 1, // view of data that is already complete
        kModeGrowable = 2, // grows instead of waiting; written and read by one thread
        kModeChunked = 3   // GrowableThreadedRingBuffer
    };
    static const int kSpinPasses = 10000;

    // Hooks: blocked notifications (true before, false after sleeping), reader idle work (true when it did work),
    // reader poll (called with the buffer while the reader waits).
    typedef void BlockedCallback(bool blocked, void* userData);
    typedef bool IdleCallback(void* userData);
    typedef void PollCallback(ThreadedRingBuffer* buffer, void* userData);
    // Streaming producers and consumers.
    typedef bool StreamProducer(void* destination, uint32_t capacity, uint32_t* produced, void* userData);
    typedef void StreamConsumer(const void* source, uint32_t size, void* userData);

    explicit ThreadedRingBuffer(MemoryLabel label = kMemGfxThread);
    ThreadedRingBuffer(int mode, uint32_t size, MemoryLabel label);
    virtual ~ThreadedRingBuffer();
    ThreadedRingBuffer(const ThreadedRingBuffer&) = delete;
    ThreadedRingBuffer& operator=(const ThreadedRingBuffer&) = delete;

    void Create(int mode, uint32_t size);
    void CreateReadOnly(const void* data, uint32_t size);
    void CreateSemaphores();
    virtual void WakeReader() { SendWriteSignal(); }
    // Forgets buffer, semaphores and hooks without freeing them (their storage went to another owner).
    virtual void Detach();
    void ResetWrite();

    int GetMode() const { return m_Mode; }
    uint32_t GetLargestWrite() const { return m_LargestWrite; }
    uint32_t GetBufferSize() const { return m_Writer.size; }
    uint32_t GetCurrentSize() const;
    const void* GetReadPointer() const { return m_Reader.data; }
    bool HasDataToRead() const;

    // Writer side: reserve (null when the reservation can never be satisfied, reported), then submit.
    void* WriteReserve(uint32_t length, uint32_t alignment = 4);
    void WriteSubmit();
    template <class T>
    void WriteValue(const T& value)
    {
        if (void* slot = WriteReserve(sizeof(T), alignof(T)))
            __builtin_memcpy(slot, &value, sizeof(T));
    }
    // The same for a field of whole words (4-byte alignment), inline while it fits the region already granted.
    void* WriteReserveWords(uint32_t length)
    {
        const uint64_t end = uint64_t(m_Writer.offset) + ((uint64_t(length) + 3) & ~uint64_t(3));
        if (end > m_Writer.limit)
            return WriteReserve(length, 4);
        void* field = m_Writer.data + m_Writer.offset;
        m_Writer.offset = static_cast<uint32_t>(end);
        return field;
    }
    // Reader side: reserve (null when no data can ever come), then release.
    const void* ReadReserve(uint32_t length, uint32_t alignment = 4);
    void ReadRelease();
    const void* ReadReserveWords(uint32_t length)
    {
        const uint64_t end = uint64_t(m_Reader.offset) + ((uint64_t(length) + 3) & ~uint64_t(3));
        if (end > m_Reader.limit)
            return ReadReserve(length, 4);
        const void* field = m_Reader.data + m_Reader.offset;
        m_Reader.offset = static_cast<uint32_t>(end);
        return field;
    }
    template <class T>
    T ReadValue()
    {
        T value{};
        if (const void* slot = ReadReserve(sizeof(T), alignof(T)))
            __builtin_memcpy(&value, slot, sizeof(T));
        return value;
    }

    void SendReadSignal();
    void SendWriteSignal();

    // Blocks larger than the largest single write, in pieces of at most chunkSize bytes.
    void WriteStreamingData(const void* data, uint32_t size, bool flush, uint32_t alignment = 4, uint32_t chunkSize = 4096);
    void ReadStreamingData(void* destination, uint32_t size, bool flush, uint32_t alignment = 4, uint32_t chunkSize = 4096);
    uint32_t WriteStreamingDataCallback(StreamProducer* producer, void* userData, bool flush, uint32_t alignment = 4,
                                        uint32_t chunkSize = 4096);
    uint32_t ReadStreamingDataCallback(StreamConsumer* consumer, void* userData, bool flush, uint32_t alignment = 4,
                                       uint32_t chunkSize = 4096);

    void SetReaderBlockedCallback(BlockedCallback* callback, void* userData) { m_ReaderBlocked = callback; m_ReaderBlockedData = userData; }
    void SetWriterBlockedCallback(BlockedCallback* callback, void* userData) { m_WriterBlocked = callback; m_WriterBlockedData = userData; }
    void SetReaderIdleCallback(IdleCallback* callback, void* userData) { m_ReaderIdle = callback; m_ReaderIdleData = userData; }
    void SetReaderPollCallback(PollCallback* callback, void* userData) { m_ReaderPoll = callback; m_ReaderPollData = userData; }

protected:
    // Return false when the reservation can never be satisfied.
    virtual bool WaitForData(uint32_t& begin, uint32_t& end);
    virtual bool WaitForSpace(uint32_t& begin, uint32_t& end);
    void ClearState();
    void FreeBuffer();
    void DestroySemaphores();
    void Poll();
    // Reader: spins, then sleeps, until the writer has published up to end in the current buffer or chunk.
    void WaitForPublished(uint32_t end);
    void StreamChunk(uint32_t alignment, uint32_t chunkSize, uint32_t* pieceOut) const;
    // Publish the side's position; the other side is woken when it waits, or always with signal.
    void PublishWrite(bool signal);
    void PublishRead(bool signal);

    struct alignas(64) ReaderState
    {
        uint8_t* data = nullptr;
        uint32_t offset = 0;
        uint32_t limit = 0;
        uint32_t size = 0;
        uint64_t consumedBase = 0;
        uint32_t writerWaiting = 0; // set by the writer before it sleeps, cleared by the reader's signal
    };
    struct alignas(64) WriterState
    {
        uint8_t* data = nullptr;
        uint32_t offset = 0;
        uint32_t limit = 0;
        uint32_t size = 0;
        uint64_t producedBase = 0;
        uint32_t readerWaiting = 0;
    };

    int32_t m_Mode = kModeReadOnly;
    uint32_t m_LargestWrite = 0;
    uint8_t* m_Buffer = nullptr; // owned
    MemoryLabel m_Label;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;
    // Running totals of bytes consumed and produced: 64-bit, so they never wrap.
    alignas(64) uint64_t m_PublishedRead = 0;
    alignas(64) uint64_t m_PublishedWrite = 0;
    ReaderState m_Reader;
    WriterState m_Writer;

    BlockedCallback* m_ReaderBlocked = nullptr;
    void* m_ReaderBlockedData = nullptr;
    BlockedCallback* m_WriterBlocked = nullptr;
    void* m_WriterBlockedData = nullptr;
    IdleCallback* m_ReaderIdle = nullptr;
    void* m_ReaderIdleData = nullptr;
    PollCallback* m_ReaderPoll = nullptr;
    void* m_ReaderPollData = nullptr;
};

// Feeds the reader from a list of separately allocated chunks: the writer never waits, it starts a new chunk.
class GrowableThreadedRingBuffer : public ThreadedRingBuffer
{
public:
    typedef void* ChunkAllocate(uint32_t size);
    typedef void ChunkFree(void* chunk, uint32_t size);

    GrowableThreadedRingBuffer();
    ~GrowableThreadedRingBuffer() override;

    void CreateGrowable(uint32_t minimumChunkSize, ChunkAllocate* allocate, ChunkFree* free);
    // Frees every chunk and clears both sides, keeping the settings.
    void Destroy();
    // Makes a reader that sleeps for the next chunk run its poll hook (and sleep again).
    void WakeReader() override;

    uint32_t GetChunkCount() const { return m_Chunks.size(); }

protected:
    bool WaitForData(uint32_t& begin, uint32_t& end) override;
    bool WaitForSpace(uint32_t& begin, uint32_t& end) override;

private:
    struct Chunk
    {
        uint8_t* data;
        uint32_t size;
    };
    void LockChunks();
    void UnlockChunks();
    void FreeChunks();

    Semaphore m_ChunkSemaphore;
    int32_t m_ChunkLockCount = 0;
    Semaphore m_ChunkLockSemaphore;
    dynamic_array<Chunk> m_Chunks;
    uint32_t m_NextReaderChunk = 0;
    uint32_t m_MinimumChunkSize = 0;
    ChunkAllocate* m_Allocate = nullptr;
    ChunkFree* m_Free = nullptr;
    int32_t m_PendingReaderRequests = 0;
    int32_t m_UntakenChunks = 0;
};
