#include "Runtime/Jobs/BackgroundJobQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/LockFreeQueue.h"

const char* const kBackgroundWorkerName = "BackgroundWorker";

namespace
{
// Travels with its node for life; what moves through the queue is the pointer to it.
struct alignas(16) MainThreadJobPayload
{
    MainThreadJobFunc* callback;
    void* userData;
};
}

BackgroundJobQueue::BackgroundJobQueue(MemoryLabel label, int workerCount) : m_Label(label)
{
    m_JobQueue = TOLVO_NEW(JobQueue, kMemJobScheduler)(workerCount, kBackgroundWorkerTempAllocatorSize, -1,
                                                      kBackgroundWorkerName, kBackgroundWorkerName);
    m_JobQueue->SetWorkerPriority(kLowPriority);
    m_MainThreadQueue = CreateLockFreeQueue(kMemThread);
    m_SpareNodes = CreateLockFreeStack();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    m_JobQueue->Shutdown(JobQueue::kQuitWhenIdle);
    TOLVO_DELETE(m_JobQueue, kMemJobScheduler);
    m_JobQueue = nullptr;
    // Main-thread jobs that never ran are dropped.
    while (LockFreeQueueNode* node = m_MainThreadQueue->Dequeue())
        m_SpareNodes->Push(node);
    for (LockFreeStackNode* node = m_SpareNodes->PopAll(); node != nullptr;)
    {
        LockFreeQueueNode* queueNode = static_cast<LockFreeQueueNode*>(node);
        node = LoadNextNode(node);
        TOLVO_DELETE(static_cast<MainThreadJobPayload*>(LoadNodeData(queueNode, 0)), kMemThread);
        TOLVO_DELETE(queueNode, kMemThread);
    }
    // The queue's dummy node holds only a stale copy of a payload pointer freed above; only the node goes.
    DestroyLockFreeQueue(m_MainThreadQueue, kMemThread);
    DestroyLockFreeStack(m_SpareNodes);
}

JobFence BackgroundJobQueue::ScheduleJob(JobFunc* function, void* userData, const JobFence& dependsOn)
{
    return m_JobQueue->ScheduleJobInternal(function, userData, dependsOn, kScheduleDeferred);
}

bool BackgroundJobQueue::IsJobDone(const JobFence& fence) const
{
    return m_JobQueue->IsJobGroupDone(fence.group, fence.version);
}

void BackgroundJobQueue::WaitForJob(const JobFence& fence)
{
    m_JobQueue->WaitForJobGroup(fence.group, fence.version);
}

void BackgroundJobQueue::ScheduleMainThreadJob(MainThreadJobFunc* callback, void* userData)
{
    LockFreeQueueNode* node = static_cast<LockFreeQueueNode*>(m_SpareNodes->Pop());
    if (node == nullptr)
    {
        node = TOLVO_NEW(LockFreeQueueNode, kMemThread)();
        StoreNodeData(node, 0, TOLVO_NEW(MainThreadJobPayload, kMemThread)());
    }
    MainThreadJobPayload* payload = static_cast<MainThreadJobPayload*>(LoadNodeData(node, 0));
    payload->callback = callback;
    payload->userData = userData;
    m_MainThreadQueue->Enqueue(node);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    while (LockFreeQueueNode* node = m_MainThreadQueue->Dequeue())
    {
        MainThreadJobPayload* payload = static_cast<MainThreadJobPayload*>(LoadNodeData(node, 0));
        payload->callback(payload->userData);
        m_SpareNodes->Push(node);
    }
}

void BackgroundJobQueue::Shutdown()
{
    m_JobQueue->Shutdown(JobQueue::kQuitWhenIdle);
}

static BackgroundJobQueue* s_BackgroundJobQueue = nullptr;

void CreateBackgroundJobQueue()
{
    if (s_BackgroundJobQueue == nullptr)
        s_BackgroundJobQueue = TOLVO_NEW(BackgroundJobQueue, kMemThread)(kMemThread);
}

void DestroyBackgroundJobQueue()
{
    TOLVO_DELETE(s_BackgroundJobQueue, kMemThread);
    s_BackgroundJobQueue = nullptr;
}

BackgroundJobQueue* GetBackgroundJobQueuePtr()
{
    return s_BackgroundJobQueue;
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    return *s_BackgroundJobQueue;
}
