// The loading thread, the main-thread integration steps and the blocking wait of the background loads.
#include "Runtime/Loading/BackgroundLoadManager.h"

#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <chrono>
#include <climits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/EngineCallbacks.h"

const char* const kPreloadThreadName = "TolvoPreload";
const char* const kNestedBlockingLoadMessage =
    "A blocking load was requested while a loaded scene or asset was being activated; the loads queued after it "
    "complete at the next frame.";

namespace
{
// Monotonic microseconds for the operation timings.
uint64_t NowMicroseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

constexpr double kIntegrationSleepSeconds = 0.010;
constexpr int kBlockingStepBudgetMs = 16;

BackgroundLoadManager* g_BackgroundLoadManager = nullptr;
}

int GetIntegrationTimeBudget(ThreadPriority priority)
{
    switch (priority)
    {
        case kLowPriority: return 2;
        case kBelowNormalPriority: return 4;
        case kNormalPriority: return 10;
        case kHighPriority: return 50;
        default: return 4;
    }
}

BackgroundLoadManager::BackgroundLoadManager()
{
    m_Thread.SetName(kPreloadThreadName);
    m_Thread.SetPriority(kBelowNormalPriority);
}

BackgroundLoadManager::~BackgroundLoadManager()
{
    StopThread();
    // Completed operations left the integration queue; a thread that never ran leaves nothing there.
    for (LoadOperation* operation : m_IntegrationQueue)
        operation->Release();
    m_IntegrationQueue.clear();
}

void BackgroundLoadManager::QueueOperation(LoadOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_PendingQueue.push_back(operation);
    m_WorkSemaphore.Signal();
}

void BackgroundLoadManager::StartThreadIfNeeded(uint32_t flags)
{
    if (m_Thread.IsRunning() || (flags & kIntegrateDoNotStartThread) != 0)
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PendingQueue.empty())
            return;
    }
    // The scripting runtime's domain is recorded here and attached by the thread once the runtime exists.
    m_Thread.SetTempAllocatorSize(kPreloadThreadTempAllocatorSize);
    m_Thread.Run(&BackgroundLoadManager::ThreadLoop, this, kPreloadThreadStackSize, 1);
}

void* BackgroundLoadManager::ThreadLoop(void* userData)
{
    BackgroundLoadManager& manager = *static_cast<BackgroundLoadManager*>(userData);
    ManagedThread* attached = nullptr;
    for (;;)
    {
        // A failed wait (reported by the semaphore) proceeds as if it returned: taking an operation from an
        // empty queue does nothing. The pause keeps a broken semaphore from spinning.
        if (!manager.m_WorkSemaphore.WaitForSignal())
            Thread::Sleep(0.001);
        manager.m_PauseMutex.BlockUntilUnlocked();
        GetEngineCallbacks().preloadManagerEvent.Invoke();
        if (manager.m_Thread.IsQuitSignaled())
        {
            if (attached != nullptr)
                DetachManagedThread(attached);
            return nullptr;
        }
        // Objects produced here may be script components whose managed instances are created at once: the
        // thread joins the runtime's domain before its first operation once the runtime runs.
        if (attached == nullptr && IsMonoRuntimeLoaded() && GetRootManagedDomain() != nullptr &&
            !IsManagedDomainActive())
            attached = AttachManagedThread(GetRootManagedDomain());
        manager.RunNextOperation();
        GetMemoryManager().ThreadTempAllocatorFrameMaintenance();
    }
}

LoadOperation* BackgroundLoadManager::TakeNextOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_PendingQueue.empty())
        return nullptr;
    // Replace the choice only by a strictly higher priority: among equals the earliest queued wins.
    size_t chosen = 0;
    int chosenPriority = m_PendingQueue[0]->GetPriority();
    for (size_t i = 1; i < m_PendingQueue.size(); ++i)
    {
        const int priority = m_PendingQueue[i]->GetPriority();
        if (priority > chosenPriority)
        {
            chosen = i;
            chosenPriority = priority;
        }
    }
    LoadOperation* operation = m_PendingQueue[chosen];
    m_PendingQueue.erase(m_PendingQueue.begin() + chosen);
    m_IntegrationQueue.push_back(operation);
    return operation;
}

void BackgroundLoadManager::RunNextOperation()
{
    LoadOperation* operation = TakeNextOperation();
    if (operation == nullptr)
        return;
    const uint64_t start = NowMicroseconds();
    operation->SetPerformStartTime(start);
    operation->Perform();
    operation->SetLoadingThreadTime(NowMicroseconds() - start);
    const bool mayContinue = operation->MayLoadingThreadContinue();
    if (mayContinue)
    {
        // From here on the main thread may complete and free the operation.
        operation->SetState(kLoadOperationPerformed);
        return;
    }
    // Kept alive by a reference of its own, so a failed wait can still tell whether it was integrated.
    operation->Retain();
    operation->SetState(kLoadOperationPerformed);
    WaitUntilIntegrated(*operation);
    operation->Release();
}

void BackgroundLoadManager::WaitUntilIntegrated(LoadOperation& operation)
{
    // The main thread posts once per such operation, after setting it "done". A failed wait is not that
    // post, and a post left over from an earlier failed wait is not this operation's: the state decides.
    for (;;)
    {
        const bool signalled = m_IntegrationSemaphore.WaitForSignal();
        if (operation.GetState() == kLoadOperationDone)
            return;
        if (!signalled)
            Thread::Sleep(0.001);
    }
}

bool BackgroundLoadManager::IntegrateNextOperation(uint32_t flags, int budgetMs)
{
    StartThreadIfNeeded(flags);
    // Asynchronous texture and mesh uploads are processed here once the graphics device exists.
    LoadOperation* operation;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_IntegrationQueue.empty())
            return false;
        operation = m_IntegrationQueue.front();
    }
    // Read before the step: an operation whose Perform ends during the step waits for the next call.
    const LoadOperationState state = operation->GetState();
    const uint64_t stepStart = NowMicroseconds();
    const bool stepFinished = operation->IntegrateTimeSliced(budgetMs);
    operation->AddTimeSlicedTime(NowMicroseconds() - stepStart);
    if (!stepFinished)
        return false;
    if (!operation->GetAllowSceneActivation() && (flags & (kIntegrateDoNotStartThread | kIntegrateForceActivation)) == 0)
        return false;
    if (state != kLoadOperationPerformed)
        return false;

    const uint64_t integrationStart = NowMicroseconds();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    const bool signalThread = !operation->MayLoadingThreadContinue();
    ++m_MainThreadIntegrationDepth;
    m_ThreadHeldByIntegration += signalThread ? 1 : 0;
    operation->IntegrateMainThread();
    m_ThreadHeldByIntegration -= signalThread ? 1 : 0;
    --m_MainThreadIntegrationDepth;
    const uint64_t now = NowMicroseconds();
    operation->ReportTimes(static_cast<float>(operation->GetLoadingThreadTime()) / 1000.0f,
                           static_cast<float>(now - integrationStart) / 1000.0f,
                           static_cast<float>(operation->GetTimeSlicedTime()) / 1000.0f,
                           static_cast<float>(now - operation->GetPerformStartTime()) / 1000.0f);
    operation->SetState(kLoadOperationDone);
    // Posted after the state is final, so a loading thread whose wait failed sees "done" before moving on.
    if (signalThread)
        m_IntegrationSemaphore.Signal();
    operation->NotifyCompletion();
    operation->Release();
    return true;
}

bool BackgroundLoadManager::HasIntegrationWork()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_IntegrationQueue.empty();
}

void BackgroundLoadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (LoadOperation* operation : m_PendingQueue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        for (LoadOperation* operation : m_IntegrationQueue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllOperations();
        return;
    }
    const int budget = GetIntegrationTimeBudget(m_Thread.GetPriority());
    const uint64_t start = NowMicroseconds();
    int remaining = budget;
    // At least one step per frame; a step that overruns the budget is never cut short.
    while (IntegrateNextOperation(0, remaining))
    {
        remaining = budget - static_cast<int>((NowMicroseconds() - start) / 1000);
        if (remaining <= 0)
            break;
    }
    GetEngineCallbacks().loadingBusy.Invoke(false);
}

bool BackgroundLoadManager::IsLoadingAnything()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_PendingQueue.empty() || !m_IntegrationQueue.empty();
}

void BackgroundLoadManager::WaitForAllOperations()
{
    if (m_MainThreadIntegrationDepth > 0)
    {
        WaitForNestedSafeOperations();
        return;
    }
    const ThreadPriority previous = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (IsLoadingAnything())
    {
        // Sleeps only when the step completed nothing, so a run of ready operations completes at once.
        if (!IntegrateNextOperation(kIntegrateForceActivation, kBlockingStepBudgetMs))
            Thread::Sleep(kIntegrationSleepSeconds);
        GetEngineCallbacks().loadingBusy.Invoke(IsLoadingAnything());
    }
    m_Thread.SetPriority(previous);
}

void BackgroundLoadManager::WaitForNestedSafeOperations()
{
    // Inside an integration a scene load, scene unload or unused-asset pass could destroy what the outer
    // operation is waking: only operations that declare themselves safe are completed here, in queue order.
    for (;;)
    {
        LoadOperation* front = nullptr;
        bool pending = false;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            front = m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue.front();
            pending = !m_PendingQueue.empty();
        }
        if (front == nullptr && !pending)
            return;
        // A loading thread that waits for the outer operation takes nothing new: waiting would never end.
        const bool stuck = front == nullptr && m_ThreadHeldByIntegration > 0;
        if (stuck || (front != nullptr && !front->IsSafeToIntegrateNested()))
        {
            WarningString(kNestedBlockingLoadMessage);
            return;
        }
        // With nothing taken yet the step starts the thread, which then takes the next operation.
        if (!IntegrateNextOperation(kIntegrateForceActivation, kBlockingStepBudgetMs))
            Thread::Sleep(kIntegrationSleepSeconds);
    }
}

void BackgroundLoadManager::StopThread()
{
    m_Thread.SignalQuit();
    m_WorkSemaphore.Signal();
    while (m_Thread.IsRunning() || HasIntegrationWork())
    {
        if (!IntegrateNextOperation(kIntegrateDoNotStartThread, INT_MAX))
            Thread::Sleep(kIntegrationSleepSeconds);
    }
    m_Thread.WaitForExit(false);
    // A later start begins with a count of 0.
    m_WorkSemaphore.Destroy();
    m_WorkSemaphore.Create();

    Mutex::AutoLock lock(m_QueueMutex);
    for (LoadOperation* operation : m_PendingQueue)
    {
        operation->CancelCallbacks();
        operation->Release();
    }
    m_PendingQueue.clear();
}

BackgroundLoadManager& GetBackgroundLoadManager()
{
    if (g_BackgroundLoadManager == nullptr)
        g_BackgroundLoadManager = TOLVO_NEW(BackgroundLoadManager, kMemManager)();
    return *g_BackgroundLoadManager;
}

void StopBackgroundLoadingThread()
{
    if (g_BackgroundLoadManager != nullptr)
        g_BackgroundLoadManager->StopThread();
}

void DestroyBackgroundLoadManager()
{
    if (g_BackgroundLoadManager == nullptr)
        return;
    TOLVO_DELETE(g_BackgroundLoadManager, kMemManager);
    g_BackgroundLoadManager = nullptr;
}
