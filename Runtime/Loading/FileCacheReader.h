// The block cache reader of a serialized file on disk: two block buffers of the file's block size (7168 in
// the player) refilled on demand by synchronous reads, an optional read-ahead of the following block on the
// background worker pool, and whole-block bulk reads straight into the caller's memory.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Loading/CacheReaderBase.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class FileAccessor;

// Reported (mode 0x8011) by ReadUncached for a range that passes the end of the file.
extern const char* const kFileSizeMismatchMessage; // "m_FileSize - position < size"
// Reported (mode 0x8011) when the file delivered fewer bytes than it should (path, bytes read, size, offset):
// the missing bytes are never handed out (blocks end early, bulk reads are zero-filled).
extern const char* const kFileReadIncompleteFormat;
// Reported (mode 0x8011) for a file of 4 GiB or more (path, size): positions are 32-bit, so the reader
// serves it as empty instead of as its low 32 bits.
extern const char* const kFileTooLargeForReaderFormat;

class FileCacheReader : public CacheReaderBase
{
public:
    static constexpr uint32_t kDefaultBlockSize = 7168;

    FileCacheReader(MemoryLabel label, const CoreString& path, uint32_t blockSize, bool readAhead);
    ~FileCacheReader() override;
    FileCacheReader(const FileCacheReader&) = delete;
    FileCacheReader& operator=(const FileCacheReader&) = delete;

    void ReadUncached(void* destination, uint32_t position, uint32_t size) override;
    void LockBlock(uint32_t block, const char*& begin, const char*& end) override;
    void UnlockBlock(uint32_t block) override;
    uint32_t GetBlockSize() const override { return m_BlockSize; }
    CoreString GetSourceName() const override { return CoreString(m_Path.c_str(), m_Path.size(), m_Label); }
    uint32_t GetLength() const override { return m_FileSize; }

    // Reads issued to the file so far (block reads, read-ahead and uncached reads); for tests and tools.
    uint32_t GetFileReadCount() const { return m_FileReadCount.load(std::memory_order_relaxed); }

private:
    enum : int32_t
    {
        kCommandDone = 0,
        kCommandInFlight = 1,
        kCommandFailed = 2,
        kCommandNeverIssued = 3
    };
    struct ReadCommand
    {
        char* destination = nullptr;
        uint32_t size = 0;
        uint32_t offset = 0;
        uint32_t bytesRead = 0;
        std::atomic<int32_t> status{kCommandNeverIssued};
        bool waiting = false;  // guarded by m_CommandMutex
        bool reported = false; // a failed read is reported once, by the owning thread
        Semaphore completed;
        FileCacheReader* owner = nullptr;
    };
    struct Slot
    {
        char* data = nullptr;
        int32_t block = -1;
        int32_t locked = 0;
    };

    void Fill(int slot, uint32_t block);
    void HandOver(int slot, const char*& begin, const char*& end);
    void ReadAhead(int slot, uint32_t block);
    // Reads size bytes at offset through accessor (opened on first use); the number of bytes read.
    uint32_t ReadFile(FileAccessor*& accessor, char* destination, uint32_t offset, uint32_t size);
    void ExecuteSynchronously(ReadCommand& command);
    bool IsInFlight(ReadCommand& command);
    void WaitForCompletion(ReadCommand& command);
    void ReportIncomplete(uint32_t bytesRead, uint32_t size, uint32_t offset) const;
    static void ReadAheadJob(void* userData);

    MemoryLabel m_Label;
    uint32_t m_BlockSize;
    uint32_t m_FileSize = 0;
    CoreString m_Path;
    bool m_ReadAhead;
    Slot m_Slots[2];
    ReadCommand m_Commands[2];
    // Synchronous reads run on the owner's thread; read-ahead (at most one command in flight) has its own
    // handle so the two never share a file position.
    FileAccessor* m_SyncAccessor = nullptr;
    FileAccessor* m_AsyncAccessor = nullptr;
    Mutex m_CommandMutex;
    std::atomic<uint32_t> m_FileReadCount{0};
};
