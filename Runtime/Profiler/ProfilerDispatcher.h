// ProfilerDispatcher: takes the blocks writers submit from any thread, queues them without locking and
// delivers them in submission order to every output stream, on its own low-priority profiler thread or, while
// that thread is not running, from the main thread once per frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

struct ProfilerBlock;
class ProfilerBlockPool;
class ProfilerStream;
class LockFreeQueue;
class LockFreeStack;

class ProfilerDispatcher
{
public:
    ProfilerDispatcher(MemoryLabel label, ProfilerBlockPool* pool, bool threaded);
    // Stops the thread, drops every queued block undelivered and switches the streams off at frame -1.
    ~ProfilerDispatcher();
    ProfilerDispatcher(const ProfilerDispatcher&) = delete;
    ProfilerDispatcher& operator=(const ProfilerDispatcher&) = delete;

    void Start();
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    // A block with used size 0 and one reference.
    ProfilerBlock* AcquireBlock(uint32_t minimumSize);
    // Queued and the thread woken while enabled; otherwise straight back to the pool.
    void SubmitBlock(ProfilerBlock* block);
    void AddBlockReference(ProfilerBlock* block);
    // One reference less; the last goes back to the pool.
    void ReleaseBlock(ProfilerBlock* block);

    void AddStream(ProfilerStream* stream);
    // Drops the stream's pending blocks; the last stream takes its place.
    void RemoveStream(ProfilerStream* stream);
    int32_t GetStreamCount();
    // Every stream on at frameIndex (header, information and an on state when needed); enabled afterwards.
    void Enable(int32_t frameIndex);
    // Disabled; queued blocks are delivered (drop false) or discarded with the streams' pending ones (drop
    // true), then every stream is switched off at frameIndex.
    void Disable(int32_t frameIndex, bool drop);
    // Main thread, once per frame, only while no profiler thread runs.
    void Update();
    bool PumpOne();
    bool FlushStreams();
    void DeliverBlock(ProfilerBlock* block);
    bool IsEnabled() const { return m_Enabled.load(std::memory_order_acquire); }

    Mutex& GetStreamsMutex() { return m_StreamsMutex; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    static void* ThreadMain(void* userData);
    ProfilerBlock* DequeueBlock();
    void DeliverToStreams(ProfilerBlock* block);
    bool SendPendingOfAllStreams();

    std::atomic<bool> m_Enabled{true};
    Mutex m_QueueMutex;
    ProfilerBlockPool* m_Pool;
    LockFreeQueue* m_Queue;
    // Queue nodes that carried a block, reused for the next submissions.
    LockFreeStack* m_SpareNodes;
    Semaphore m_Wake;
    Thread m_Thread;
    bool m_Threaded;
    dynamic_array<ProfilerStream*> m_Streams;
    Mutex m_StreamsMutex;
    MemoryLabel m_Label;
};
