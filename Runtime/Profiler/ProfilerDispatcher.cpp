#include "Runtime/Profiler/ProfilerDispatcher.h"

#include <new>
#include <sched.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/ProfilerBlockPool.h"
#include "Runtime/Profiler/ProfilerStream.h"
#include "Runtime/Threads/LockFreeQueue.h"

ProfilerDispatcher::ProfilerDispatcher(MemoryLabel label, ProfilerBlockPool* pool, bool threaded)
    : m_Pool(pool), m_Queue(CreateLockFreeQueue(label)), m_SpareNodes(CreateLockFreeStack()), m_Threaded(threaded),
      m_Streams(label), m_Label(label)
{
    m_Wake.Create();
    m_Thread.SetName("Profiler");
}

ProfilerDispatcher::~ProfilerDispatcher()
{
    if (m_Thread.IsRunning())
    {
        m_Thread.SignalQuit();
        m_Wake.Signal();
        m_Thread.WaitForExit(true);
    }
    m_QueueMutex.Lock();
    m_Enabled.store(false, std::memory_order_release);
    while (ProfilerBlock* block = DequeueBlock())
        ReleaseBlock(block);
    m_StreamsMutex.Lock();
    for (ProfilerStream* stream : m_Streams)
    {
        stream->DropPending();
        stream->SetEnabled(false, -1);
    }
    m_StreamsMutex.Unlock();
    m_QueueMutex.Unlock();
    DestroyLockFreeQueue(m_Queue, m_Label);
    for (LockFreeStackNode* node = m_SpareNodes->PopAll(); node != nullptr;)
    {
        LockFreeStackNode* next = node->next;
        static_cast<LockFreeQueueNode*>(node)->~LockFreeQueueNode();
        FreeWithLabel(node, m_Label);
        node = next;
    }
    DestroyLockFreeStack(m_SpareNodes);
    m_Wake.Destroy();
}

void ProfilerDispatcher::Start()
{
    if (!m_Threaded || m_Thread.IsRunning())
        return;
    m_Thread.SetPriority(kLowPriority);
    m_Thread.Run(&ThreadMain, this, 0, -1);
}

ProfilerBlock* ProfilerDispatcher::AcquireBlock(uint32_t minimumSize)
{
    ProfilerBlock* block = m_Pool->Acquire(minimumSize);
    if (block == nullptr)
        return nullptr;
    block->usedSize = 0;
    block->references.store(1, std::memory_order_release);
    return block;
}

void ProfilerDispatcher::SubmitBlock(ProfilerBlock* block)
{
    if (block == nullptr)
        return;
    if (!m_Enabled.load(std::memory_order_acquire))
    {
        m_Pool->Release(block);
        return;
    }
    LockFreeQueueNode* node = static_cast<LockFreeQueueNode*>(m_SpareNodes->Pop());
    if (node == nullptr)
    {
        void* memory = MallocWithLabel(sizeof(LockFreeQueueNode), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        node = new (memory) LockFreeQueueNode();
    }
    StoreNextNode(node, nullptr);
    StoreNodeData(node, 0, block);
    m_Queue->Enqueue(node);
    m_Wake.Signal();
}

ProfilerBlock* ProfilerDispatcher::DequeueBlock()
{
    LockFreeQueueNode* node = m_Queue->Dequeue();
    if (node == nullptr)
        return nullptr;
    ProfilerBlock* block = static_cast<ProfilerBlock*>(LoadNodeData(node, 0));
    StoreNodeData(node, 0, nullptr);
    m_SpareNodes->Push(node);
    return block;
}

void ProfilerDispatcher::AddBlockReference(ProfilerBlock* block)
{
    block->references.fetch_add(1, std::memory_order_acq_rel);
}

void ProfilerDispatcher::ReleaseBlock(ProfilerBlock* block)
{
    if (block != nullptr && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        m_Pool->Release(block);
}

void ProfilerDispatcher::AddStream(ProfilerStream* stream)
{
    m_StreamsMutex.Lock();
    m_Streams.push_back(stream);
    m_StreamsMutex.Unlock();
}

void ProfilerDispatcher::RemoveStream(ProfilerStream* stream)
{
    m_StreamsMutex.Lock();
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        if (m_Streams[i] != stream)
            continue;
        stream->DropPending();
        m_Streams[i] = m_Streams.back();
        m_Streams.pop_back();
        break;
    }
    m_StreamsMutex.Unlock();
}

int32_t ProfilerDispatcher::GetStreamCount()
{
    m_StreamsMutex.Lock();
    const int32_t count = static_cast<int32_t>(m_Streams.size());
    m_StreamsMutex.Unlock();
    return count;
}

void ProfilerDispatcher::DeliverToStreams(ProfilerBlock* block)
{
    if (block->usedSize != 0)
    {
        m_StreamsMutex.Lock();
        for (ProfilerStream* stream : m_Streams)
            stream->ReceiveBlock(block);
        m_StreamsMutex.Unlock();
    }
    ReleaseBlock(block);
}

void ProfilerDispatcher::DeliverBlock(ProfilerBlock* block)
{
    if (block != nullptr)
        DeliverToStreams(block);
}

bool ProfilerDispatcher::SendPendingOfAllStreams()
{
    bool sent = true;
    for (ProfilerStream* stream : m_Streams)
    {
        if (!stream->SendPending())
        {
            sent = false;
            break;
        }
    }
    return sent;
}

void* ProfilerDispatcher::ThreadMain(void* userData)
{
    ProfilerDispatcher* self = static_cast<ProfilerDispatcher*>(userData);
    while (!self->m_Thread.IsQuitSignaled())
    {
        self->m_QueueMutex.Lock();
        ProfilerBlock* block = self->m_Enabled.load(std::memory_order_acquire) ? self->DequeueBlock() : nullptr;
        if (block != nullptr)
        {
            self->DeliverToStreams(block);
            self->m_QueueMutex.Unlock();
            continue;
        }
        self->m_QueueMutex.Unlock();
        self->m_StreamsMutex.Lock();
        const bool anyStream = !self->m_Streams.empty();
        const bool sent = anyStream ? self->SendPendingOfAllStreams() : true;
        self->m_StreamsMutex.Unlock();
        if (sent)
            self->m_Wake.WaitForSignal();
        else
            sched_yield(); // an output that refuses data is retried at once, but others get the processor
    }
    return nullptr;
}

void ProfilerDispatcher::Update()
{
    if (m_Thread.IsRunning())
        return;
    m_QueueMutex.Lock();
    while (m_Enabled.load(std::memory_order_acquire))
    {
        ProfilerBlock* block = DequeueBlock();
        if (block == nullptr)
            break;
        DeliverToStreams(block);
    }
    m_QueueMutex.Unlock();
    m_StreamsMutex.Lock();
    SendPendingOfAllStreams();
    m_StreamsMutex.Unlock();
}

bool ProfilerDispatcher::PumpOne()
{
    m_QueueMutex.Lock();
    ProfilerBlock* block = DequeueBlock();
    if (block != nullptr)
        DeliverToStreams(block);
    m_QueueMutex.Unlock();
    return block != nullptr;
}

bool ProfilerDispatcher::FlushStreams()
{
    m_StreamsMutex.Lock();
    bool result = true;
    for (ProfilerStream* stream : m_Streams)
        result = stream->SendPending();
    m_StreamsMutex.Unlock();
    return result;
}

void ProfilerDispatcher::Enable(int32_t frameIndex)
{
    m_QueueMutex.Lock();
    m_StreamsMutex.Lock();
    for (ProfilerStream* stream : m_Streams)
        stream->SetEnabled(true, frameIndex);
    m_StreamsMutex.Unlock();
    m_Enabled.store(true, std::memory_order_release);
    m_QueueMutex.Unlock();
}

void ProfilerDispatcher::Disable(int32_t frameIndex, bool drop)
{
    m_QueueMutex.Lock();
    m_Enabled.store(false, std::memory_order_release);
    while (ProfilerBlock* block = DequeueBlock())
    {
        if (drop)
            ReleaseBlock(block);
        else
            DeliverToStreams(block);
    }
    m_StreamsMutex.Lock();
    for (ProfilerStream* stream : m_Streams)
    {
        if (drop)
            stream->DropPending();
        stream->SetEnabled(false, frameIndex);
    }
    m_StreamsMutex.Unlock();
    m_QueueMutex.Unlock();
}
