// AsyncReadManager: reads byte ranges of files on its own "AsyncReadManager" thread, in request order, with
// the ten most recently used files kept open. Callers own their AsyncReadCommand and wait on it or poll its
// status; the resource-image block reader and the texture upload use it.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/File.h"

extern const char* const kAsyncReadThreadName;          // "AsyncReadManager"
extern const char* const kAsyncReadCouldNotOpenMessage; // "Could not open file %s for read"

enum AsyncReadStatus : int32_t
{
    kAsyncReadCompleted = 0, // exactly size bytes were read
    kAsyncReadQueued = 1,    // queued or being read
    kAsyncReadFailed = 2,    // the file did not open, the read was short, skip was set, or the manager shut down
    kAsyncReadIdle = 3       // never requested
};

// One read request, created and owned by its caller. The manager only points to it while it is queued.
struct AsyncReadCommand
{
    CoreString path{kMemString};
    void* buffer = nullptr;
    uint32_t size = 0;
    uint32_t offset = 0;
    // The AsyncReadStatus in the low byte; above it, the number of threads blocked in WaitForCompletion.
    // One word, so that the thread finishing the command learns in the same exchange whether anyone waits,
    // and touches the command afterwards only to wake such a waiter (who keeps it alive). Polled through
    // GetStatus without a lock.
    std::atomic<int32_t> status{kAsyncReadIdle};
    // Non-zero when the reader thread reaches the command: failed without being read.
    int32_t skip = 0;
    void* userData = nullptr;
    Semaphore completion;

    static constexpr int32_t kStatusMask = 0xFF;
    static constexpr int32_t kWaiterUnit = 0x100;

    int32_t GetStatus() const { return status.load(std::memory_order_acquire) & kStatusMask; }
    // Whether a thread is blocked in WaitForCompletion.
    bool IsWaiting() const { return status.load(std::memory_order_acquire) >= kWaiterUnit; }
    // Blocks until the command is no longer queued or being read; returns at once otherwise. Never touches
    // the manager, so it is safe while the manager shuts down.
    void WaitForCompletion();
    // Stores a final status and wakes every waiter.
    void Finish(AsyncReadStatus finalStatus);
};

// The open files of the manager: ten slots, the least recently used evicted first.
class AsyncReadFileCache
{
public:
    static constexpr int kSlotCount = 10;

    explicit AsyncReadFileCache(MemoryLabel label);
    ~AsyncReadFileCache() { CloseAll(); }

    // The open file for path (compared byte for byte), opening it into the least recently used slot when
    // needed; null (reported) when it does not open. The caller holds the cache mutex.
    File* GetOrOpen(const CoreString& path);
    bool Close(const CoreString& path);
    void CloseAll();
    // Opens performed so far; for tests and benchmarks.
    uint64_t GetOpenCount() const { return m_OpenCount; }

private:
    MemoryLabel m_Label;
    File m_Files[kSlotCount];
    CoreString m_Paths[kSlotCount];
    int32_t m_Stamps[kSlotCount] = {};
    int32_t m_UseCounter = 0;
    uint64_t m_OpenCount = 0;
};

class AsyncReadManager
{
public:
    explicit AsyncReadManager(MemoryLabel label = kMemFile);
    // Stops the thread. Commands still queued, or taken by the thread but not yet read, fail (status 2) and
    // their waiters are woken: nobody is left waiting on a manager that is gone.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command (status 1). Its buffer and the command itself stay untouched by the caller until
    // the status changes. After shutdown has begun the command fails at once.
    void Request(AsyncReadCommand* command);
    // Reads on the calling thread through the file cache; never queues. The command must not be queued.
    void SyncRead(AsyncReadCommand* command);
    void CloseCachedFile(const CoreString& path);
    void CloseAllCachedFiles();
    // Stores the status and wakes a waiter.
    void SetCommandStatus(AsyncReadCommand* command, AsyncReadStatus status);

    uint64_t GetOpenCount();

private:
    friend struct AsyncReadCommand;
    static void* ReaderThread(void* manager);
    void ReaderLoop();
    // Reads under the cache mutex; the resulting status.
    AsyncReadStatus ReadCommand(AsyncReadCommand* command);
    // Fails every queued command (status 2, waiters woken). The caller holds nothing.
    void FailQueued();

    MemoryLabel m_Label;
    dynamic_array<AsyncReadCommand*> m_Queue;
    Mutex m_QueueMutex;
    Thread m_Thread;
    Semaphore m_Semaphore;
    AsyncReadFileCache m_Cache;
    Mutex m_CacheMutex;
    // Set under the queue mutex when shutdown begins; later requests fail at once.
    bool m_ShuttingDown = false;
};

void InitializeAsyncReadManager();
void CleanupAsyncReadManager();
// Null before InitializeAsyncReadManager and after CleanupAsyncReadManager.
AsyncReadManager* GetAsyncReadManager();
