// BackgroundLoadManager: owns the loading thread "TolvoPreload" and carries every load operation from its
// queueing to its completion. The thread performs operations one at a time, highest priority first (queueing
// order among equals); the main thread integrates them strictly in the order taken, within a per-frame budget
// chosen by the thread's priority. A blocking wait completes everything queued.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

extern const char* const kPreloadThreadName; // "TolvoPreload"
// Warned when a blocking wait inside an operation's integration stops at an operation it may not complete.
extern const char* const kNestedBlockingLoadMessage;

enum : uint32_t
{
    // Flags of IntegrateNextOperation.
    kIntegrateDoNotStartThread = 1,   // also forces activation
    kIntegrateForceActivation = 2
};

enum : uint32_t
{
    kPreloadThreadStackSize = 0x20000,
    kPreloadThreadTempAllocatorSize = 0x40000
};

// Milliseconds of integration per frame for a loading-thread priority: 2, 4, 10, 50 for 0, 1, 2, 4; else 4.
int GetIntegrationTimeBudget(ThreadPriority priority);

class BackgroundLoadManager
{
public:
    // Semaphores at 0, empty queues, the thread named and at priority 1, not started.
    BackgroundLoadManager();
    // Stops the thread (completing what it took, cancelling what it did not).
    ~BackgroundLoadManager();
    BackgroundLoadManager(const BackgroundLoadManager&) = delete;
    BackgroundLoadManager& operator=(const BackgroundLoadManager&) = delete;

    // Any thread: retains the operation and appends it to the pending queue. The next integration step on
    // the main thread starts the thread.
    void QueueOperation(LoadOperation* operation);
    void StartThreadIfNeeded(uint32_t flags);
    // Main thread: one integration step; true when an operation was completed.
    bool IntegrateNextOperation(uint32_t flags, int budgetMs);
    // Main thread, once per frame ("EarlyUpdate/UpdatePreloading"); ends by firing loadingBusy(false).
    void UpdatePreloading();
    // Main thread: completes every queued operation, activation forced, before returning. After each step
    // fires loadingBusy with whether anything is still queued; with nothing queued it fires nothing.
    void WaitForAllOperations();
    // Main thread: completes what the thread took, then discards the pending operations (only their done
    // callbacks run) and releases them.
    void StopThread();
    bool IsLoadingAnything();
    // Whether an operation's main-thread integration is running (a wait now is nested inside it).
    bool IsIntegratingMainThread() const { return m_MainThreadIntegrationDepth > 0; }

    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // Held by whoever must keep the thread from starting another operation.
    Mutex& GetPauseMutex() { return m_PauseMutex; }

private:
    static void* ThreadLoop(void* userData);
    LoadOperation* TakeNextOperation();
    void RunNextOperation();
    void WaitUntilIntegrated(LoadOperation& operation);
    bool HasIntegrationWork();
    void WaitForNestedSafeOperations();

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_PauseMutex;
    dynamic_array<LoadOperation*> m_PendingQueue{kMemDynamicArray};
    dynamic_array<LoadOperation*> m_IntegrationQueue{kMemDynamicArray};
    int m_MainThreadIntegrationDepth = 0;
    int m_ThreadHeldByIntegration = 0;
};

// The process-wide manager, created on first use (main thread).
BackgroundLoadManager& GetBackgroundLoadManager();
// Stops the thread when the manager exists; nothing otherwise.
void StopBackgroundLoadingThread();
// Engine shutdown: stops the thread and destroys the manager.
void DestroyBackgroundLoadManager();
