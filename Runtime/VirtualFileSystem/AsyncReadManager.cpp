#include "Runtime/VirtualFileSystem/AsyncReadManager.h"

#include <atomic>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kAsyncReadThreadName = "AsyncReadManager";
const char* const kAsyncReadCouldNotOpenMessage = "Could not open file %s for read";

// ---------------------------------------------------------------------------------------------------------
// AsyncReadFileCache

AsyncReadFileCache::AsyncReadFileCache(MemoryLabel label) : m_Label(label)
{
}

File* AsyncReadFileCache::GetOrOpen(const CoreString& path)
{
    const int32_t stamp = ++m_UseCounter;
    int chosen = 0;
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (m_Stamps[i] != 0 && m_Paths[i] == path)
        {
            m_Stamps[i] = stamp;
            return &m_Files[i];
        }
        if (m_Stamps[i] < m_Stamps[chosen])
            chosen = i;
    }
    if (m_Files[chosen].IsOpen())
        m_Files[chosen].Close();
    ++m_OpenCount;
    if (!m_Files[chosen].Open(path, 0))
    {
        ErrorString(Format(kAsyncReadCouldNotOpenMessage, path.c_str()).c_str());
        m_Stamps[chosen] = 0;
        m_Paths[chosen].clear();
        return nullptr;
    }
    m_Stamps[chosen] = stamp;
    m_Paths[chosen] = path;
    return &m_Files[chosen];
}

bool AsyncReadFileCache::Close(const CoreString& path)
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (m_Stamps[i] != 0 && m_Paths[i] == path)
        {
            m_Files[i].Close();
            m_Stamps[i] = 0;
            m_Paths[i].clear();
            return true;
        }
    }
    return false;
}

void AsyncReadFileCache::CloseAll()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (m_Files[i].IsOpen())
            m_Files[i].Close();
        m_Stamps[i] = 0;
        m_Paths[i].clear();
    }
}

// ---------------------------------------------------------------------------------------------------------
// AsyncReadCommand

void AsyncReadCommand::WaitForCompletion()
{
    int32_t current = status.load(std::memory_order_acquire);
    for (;;)
    {
        if ((current & kStatusMask) != kAsyncReadQueued)
            return;
        if (status.compare_exchange_weak(current, current + kWaiterUnit, std::memory_order_acq_rel))
            break;
    }
    // Counted as a waiter while still queued: the finishing exchange sees the count and posts once for us.
    completion.WaitForSignal();
}

void AsyncReadCommand::Finish(AsyncReadStatus finalStatus)
{
    const int32_t previous = status.exchange(finalStatus, std::memory_order_acq_rel);
    const int32_t waiters = previous / kWaiterUnit;
    if (waiters > 0)
        completion.Signal(waiters);
}

// ---------------------------------------------------------------------------------------------------------
// AsyncReadManager

AsyncReadManager::AsyncReadManager(MemoryLabel label) : m_Label(label), m_Queue(label), m_Cache(label)
{
    m_Queue.reserve(16);
    m_Thread.SetName(kAsyncReadThreadName);
    m_Thread.Run(&AsyncReadManager::ReaderThread, this);
}

AsyncReadManager::~AsyncReadManager()
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_ShuttingDown = true;
    }
    m_Thread.SignalQuit();
    m_Semaphore.Signal();
    m_Thread.WaitForExit(false);
    // Whatever the thread did not reach (or everything, when it never started) fails now.
    FailQueued();
    Mutex::AutoLock lock(m_CacheMutex);
    m_Cache.CloseAll();
}

void* AsyncReadManager::ReaderThread(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->ReaderLoop();
    return nullptr;
}

void AsyncReadManager::SetCommandStatus(AsyncReadCommand* command, AsyncReadStatus status)
{
    Mutex::AutoLock lock(m_QueueMutex);
    command->Finish(status);
}

void AsyncReadManager::Request(AsyncReadCommand* command)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_ShuttingDown)
        {
            command->status.store(kAsyncReadFailed, std::memory_order_release);
            return;
        }
        command->status.store(kAsyncReadQueued, std::memory_order_release);
        m_Queue.push_back(command);
    }
    m_Semaphore.Signal();
}

AsyncReadStatus AsyncReadManager::ReadCommand(AsyncReadCommand* command)
{
    Mutex::AutoLock lock(m_CacheMutex);
    File* file = m_Cache.GetOrOpen(command->path);
    if (file == nullptr)
        return kAsyncReadFailed;
    const uint64_t read = file->Read(static_cast<uint64_t>(command->offset), command->buffer, command->size);
    return read == command->size ? kAsyncReadCompleted : kAsyncReadFailed;
}

void AsyncReadManager::SyncRead(AsyncReadCommand* command)
{
    command->status.store(ReadCommand(command), std::memory_order_release);
}

void AsyncReadManager::FailQueued()
{
    Mutex::AutoLock lock(m_QueueMutex);
    for (AsyncReadCommand* command : m_Queue)
        command->Finish(kAsyncReadFailed);
    m_Queue.clear();
}

void AsyncReadManager::ReaderLoop()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(16);
    for (;;)
    {
        if (m_Thread.IsQuitSignaled())
            break;
        m_Semaphore.WaitForSignal();
        {
            Mutex::AutoLock lock(m_QueueMutex);
            for (AsyncReadCommand* command : m_Queue)
                batch.push_back(command);
            m_Queue.clear();
        }
        for (AsyncReadCommand* command : batch)
        {
            AsyncReadStatus status;
            if (command->skip != 0 || m_Thread.IsQuitSignaled())
                status = kAsyncReadFailed;
            else
                status = ReadCommand(command);
            SetCommandStatus(command, status);
        }
        batch.clear();
    }
}

uint64_t AsyncReadManager::GetOpenCount()
{
    Mutex::AutoLock lock(m_CacheMutex);
    return m_Cache.GetOpenCount();
}

void AsyncReadManager::CloseCachedFile(const CoreString& path)
{
    Mutex::AutoLock lock(m_CacheMutex);
    m_Cache.Close(path);
}

void AsyncReadManager::CloseAllCachedFiles()
{
    Mutex::AutoLock lock(m_CacheMutex);
    m_Cache.CloseAll();
}

// ---------------------------------------------------------------------------------------------------------
// The process-wide instance

namespace
{
std::atomic<AsyncReadManager*> s_AsyncReadManager{nullptr};
}

void InitializeAsyncReadManager()
{
    if (s_AsyncReadManager.load(std::memory_order_acquire) == nullptr)
        s_AsyncReadManager.store(TOLVO_NEW(AsyncReadManager, kMemFile)(kMemFile), std::memory_order_release);
}

void CleanupAsyncReadManager()
{
    AsyncReadManager* manager = s_AsyncReadManager.exchange(nullptr, std::memory_order_acq_rel);
    if (manager != nullptr)
        TOLVO_DELETE(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_AsyncReadManager.load(std::memory_order_acquire);
}
