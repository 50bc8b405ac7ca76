// In-memory file contents and the per-open file objects of handlers not backed by operating-system files:
// FileObject (one open file), MemoryFileData with its blocked, contiguous and streaming storages, MemoryFile.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// The state of one open file of a handler that keeps it in memory. One open file is used by one thread at
// a time. Count pointers may be null.
class FileObject
{
public:
    virtual ~FileObject() = default;
    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    // Moves the position to position + bytes read when anything was read.
    virtual bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    // Whether the engine holds the contents itself (memory and archive files) rather than reading them
    // through managed code. Nothing depends on the answer yet.
    virtual bool IsNativeFile() { return true; }
};

// Memory file contents are addressed with 32-bit sizes: a size, or a write or length reaching beyond this,
// is refused as a whole (reported by the callers that take outside sizes), never cut to its low 32 bits.
constexpr uint64_t kMaxMemoryFileSize = 0xFFFFFFFFull;
// "Memory file size %llu is above the supported %llu bytes" (requested size, limit).
extern const char* const kMemoryFileSizeTooLargeMessage;
void ReportMemoryFileSizeTooLarge(uint64_t size);

// Reference-counted contents of an in-memory file. Whoever drops the count to zero destroys and frees it.
class MemoryFileData
{
public:
    MemoryFileData(MemoryLabel objectLabel, MemoryLabel dataLabel) : m_ObjectLabel(objectLabel), m_DataLabel(dataLabel) {}
    virtual ~MemoryFileData() = default;
    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;

    // Takes the data's mutex until Unlock and hands out the whole contents as one block (null when empty).
    // False when the contents cannot be viewed whole (nothing is held then).
    virtual bool Lock(void** out) = 0;
    // Gives back what Lock handed out and releases the mutex.
    virtual void Unlock(void* pointer) = 0;
    // Copies at most size bytes starting at position; returns the count copied.
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    // Returns the count written; 0 for a write reaching beyond kMaxMemoryFileSize.
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    // False (nothing changed) above kMaxMemoryFileSize or when memory runs out.
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
    // An independent copy (label File) with reference count 1; null when the contents cannot be copied.
    virtual MemoryFileData* Clone() = 0;

    void AddReference() { __atomic_add_fetch(&m_ReferenceCount, 1, __ATOMIC_SEQ_CST); }
    void Release();
    int32_t GetReferenceCount() const { return __atomic_load_n(&m_ReferenceCount, __ATOMIC_SEQ_CST); }
    MemoryLabel GetObjectLabel() const { return m_ObjectLabel; }

protected:
    MemoryLabel m_ObjectLabel;
    int32_t m_ReferenceCount = 1;
    MemoryLabel m_DataLabel;
};

// Fixed-size blocks; a block never written reads as zeros. Sizes are bounded by kMaxMemoryFileSize.
class BlockedMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint32_t kDefaultBlockSize = 8192;

    BlockedMemoryFileData(MemoryLabel label, uint32_t blockSize);
    ~BlockedMemoryFileData() override;

    // Contents larger than one block are copied into a buffer that Unlock frees.
    bool Lock(void** out) override;
    void Unlock(void* pointer) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    // Bytes beyond the new size in the last kept block are left as they were.
    bool SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    MemoryFileData* Clone() override;

    uint32_t GetBlockSize() const { return m_BlockSize; }
    // Table entries (allocated or not); for tests.
    uint32_t GetBlockTableSize();
    bool IsBlockAllocated(uint32_t index);

private:
    uint32_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size = 0;
    Mutex m_Mutex;
};

// One byte array, which may wrap caller memory without copying (never grown or freed unless owned).
class ContiguousMemoryFileData : public MemoryFileData
{
public:
    // data and size: wraps the memory (owned only with takeOwnership, then freed under label). Null data
    // with a size: an owned empty array of that capacity.
    // A size above kMaxMemoryFileSize is refused: the object stays empty (owned memory handed over is freed).
    ContiguousMemoryFileData(MemoryLabel label, void* data, uint64_t size, bool takeOwnership);
    ~ContiguousMemoryFileData() override;

    bool Lock(void** out) override;
    void Unlock(void* pointer) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // Caller memory is written in place, clipped to its size, and never grows.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    // Wrapped caller memory is copied into owned storage first when the size changes.
    bool SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    MemoryFileData* Clone() override;

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
    bool m_Owned = true;
    Mutex m_Mutex;
};

// A bounded pool of blocks through which one thread appends while another reads; a block becomes readable
// once full (the last one at FinishWriting). Positions are stream positions; released blocks read nothing.
class StreamingMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint32_t kDefaultBlockSize = 32768;

    explicit StreamingMemoryFileData(MemoryLabel label);
    ~StreamingMemoryFileData() override;

    // Appends (position is ignored); returns the bytes taken. Nothing is taken after FinishWriting.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // Streamed contents cannot be viewed, resized or copied whole.
    bool Lock(void**) override { return false; }
    void Unlock(void*) override {}
    bool SetSize(uint64_t) override { return false; }
    MemoryFileData* Clone() override { return nullptr; }
    // Readable bytes so far, released ones included.
    uint64_t GetSize() override;

    // Switching blocking off wakes every waiting reader and writer.
    void SetBlocking(bool blocking);
    void SetUnlimited(bool unlimited);
    // Raises the block limit; a smaller count is ignored.
    void SetMaxBlocks(int32_t count);
    // Takes effect only while no block has been created.
    void SetBlockSize(uint32_t size);
    bool IsBlocking() const { return m_Blocking.load(std::memory_order_acquire); }
    void FinishWriting();
    bool IsFinished();
    // Returns every block wholly before position to the free pool.
    void ReleaseBefore(uint64_t position);
    // Waits until data is committed or writing finishes (or blocking is switched off); returns at once when a
    // wake-up is pending.
    void WaitForData() { m_DataAvailable.Wait(); }
    // How many times the writer has found every block in use and begun to wait for the reader; lets a test
    // see the writer waiting instead of guessing from elapsed time.
    uint32_t GetWriterWaitCount() const { return m_WriterWaits.load(std::memory_order_acquire); }

private:
    // At most one remembered signal; waiters block only when none is pending.
    class Event
    {
    public:
        void Signal();
        void Wait();

    private:
        int32_t m_Count = 0;
        Semaphore m_Semaphore;
    };

    uint8_t* AcquireBlock();
    void Commit(uint8_t* block, uint32_t bytes);

    int32_t m_BlocksAllocated = 0;
    uint32_t m_BlockSize = kDefaultBlockSize;
    int32_t m_BlockLimit = 4;
    uint32_t m_WriteOffset = 0;
    uint8_t* m_WriteBlock = nullptr;
    uint64_t m_FirstKeptOffset = 0;
    uint64_t m_CommittedBytes = 0;
    dynamic_array<uint8_t*> m_Committed;
    Mutex m_CommittedMutex;
    dynamic_array<uint8_t*> m_Free;
    Mutex m_FreeMutex;
    bool m_Unlimited = true;
    std::atomic<bool> m_Finished{false};
    Event m_FreeBlock;
    Event m_DataAvailable;
    // Read by both threads without a lock.
    std::atomic<bool> m_Blocking{false};
    std::atomic<uint32_t> m_WriterWaits{0};
};

// An open file over in-memory contents; holds one reference on them.
class MemoryFile : public FileObject
{
public:
    // Null data: a new BlockedMemoryFileData (label, 8192).
    MemoryFile(MemoryLabel label, MemoryFileData* data, FileOpenMode mode);
    ~MemoryFile() override;

    bool IsOpen() override { return m_Data != nullptr; }
    bool Close() override;
    // Refused outside kFileOpenRead and kFileOpenReadWrite. Reading at the end succeeds with 0 bytes.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead) override;
    // Refused in kFileOpenRead, and for a write reaching beyond kMaxMemoryFileSize (reported).
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* source, uint64_t* bytesWritten) override;
    // kFileOriginEnd counts the offset back from the end (size - offset); the new position must not pass
    // the end.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    // False in read mode and for a length above kMaxMemoryFileSize (reported).
    bool SetLength(uint64_t size) override;
    uint64_t Size() override { return m_Data != nullptr ? m_Data->GetSize() : 0; }

    MemoryFileData* GetData() { return m_Data; }
    FileOpenMode GetMode() const { return m_Mode; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemoryLabel m_Label;
    uint64_t m_Position = 0;
};
