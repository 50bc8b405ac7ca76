#include "Runtime/Threads/Thread.h"

#include <sched.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicPointerTag.h"

const char* const kThreadJoinItselfFormat = "***Thread '%s' tried to join itself!***";
const char* const kThreadJoinErrorFormat = "Error joining threads: %d";
const char* const kThreadCreateErrorFormat = "Failed to create thread '%s' (%s)";
const char* const kThreadDestroyedWhileRunningFormat =
    "Thread '%s' was destroyed while still running; waiting for it to exit";

// The static initialiser that records the main thread: static initialisers run on it.
Thread::ThreadID Thread::mainThreadId = pthread_self();

static const char* DisplayName(const char* name)
{
    return name != nullptr ? name : "";
}

// Per-thread memory set-up and tear-down: every engine thread gets its own temporary allocator.
static void InitializeThreadMemory(uint32_t tempAllocatorSize)
{
    GetMemoryManager().ThreadInitialize(tempAllocatorSize);
}

static void CleanupThreadMemory()
{
    GetMemoryManager().ThreadCleanup();
}

int PlatformThread::MapPriority(ThreadPriority priority, int minimum, int maximum, int defaultValue)
{
    switch (priority)
    {
    case kBelowNormalPriority:
        return minimum + (defaultValue - minimum) / 2;
    case kNormalPriority:
        return defaultValue;
    case kHighPriority:
    case kRealtimeAudioPriority:
        return maximum;
    default:
        return minimum;
    }
}

static void ApplyPriority(pthread_t handle, ThreadPriority priority, int defaultValue)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(handle, &policy, &param) != 0)
        return;
    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    const int target = PlatformThread::MapPriority(priority, minimum, maximum, defaultValue);
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    pthread_setschedparam(handle, policy, &param);
}

bool PlatformThread::Create(Thread* thread, uint32_t stackSize, int mask)
{
    defaultPriority = 0;
    processorMask = mask;

    pthread_attr_t attributes;
    pthread_attr_t* useAttributes = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        useAttributes = &attributes;
    }
    // The handle is written by pthread_create before the thread starts, so a thread that joins itself sees it.
    const int result = pthread_create(&handle, useAttributes, &Thread::RunThreadWrapper, thread);
    if (useAttributes != nullptr)
        pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        handle = 0;
        char message[256];
        std::snprintf(message, sizeof(message), kThreadCreateErrorFormat, DisplayName(thread->m_Name),
                      std::strerror(result));
        ErrorString(message);
        return false;
    }

    // Priority 2 keeps the system's default.
    if (thread->m_Priority != kNormalPriority)
        ApplyPriority(handle, thread->m_Priority, defaultPriority);
    return true;
}

void PlatformThread::UpdatePriority(ThreadPriority priority)
{
    if (handle != 0)
        ApplyPriority(handle, priority, defaultPriority);
}

void PlatformThread::Join(const char* name)
{
    char message[256];
    const bool joiningItself = handle != 0 && pthread_equal(handle, pthread_self());
    if (joiningItself)
    {
        std::snprintf(message, sizeof(message), kThreadJoinItselfFormat, DisplayName(name));
        ErrorString(message);
    }
    if (handle == 0)
        return;
    // The system refuses a self-join with its dead-lock code; answer the same without asking it.
    const int result = joiningItself ? EDEADLK : pthread_join(handle, nullptr);
    if (result != 0)
    {
        std::snprintf(message, sizeof(message), kThreadJoinErrorFormat, result);
        ErrorString(message);
    }
    // The handle is cleared either way. A thread that tried to join itself can never be joined by anyone
    // else any more, so it is detached to release its resources when it ends.
    if (joiningItself)
        pthread_detach(handle);
    handle = 0;
}

Thread::Thread() = default;

Thread::~Thread()
{
    if (!m_Thread.IsCreated())
        return;
    if (IsRunning())
    {
        char message[256];
        std::snprintf(message, sizeof(message), kThreadDestroyedWhileRunningFormat, DisplayName(m_Name));
        WarningString(message);
    }
    WaitForExit(true);
}

bool Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processorMask)
{
    __atomic_store_n(&m_QuitRequested, false, __ATOMIC_RELAXED);
    m_UserData = userData;
    m_EntryPoint = entry;
    __atomic_store_n(&m_Running, true, __ATOMIC_RELEASE);
    if (!m_Thread.Create(this, stackSize, processorMask))
    {
        __atomic_store_n(&m_Running, false, __ATOMIC_RELEASE);
        return false;
    }
    return true;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_Thread.Join(m_Name);
    __atomic_store_n(&m_Running, false, __ATOMIC_RELEASE);
}

void Thread::SignalQuit()
{
    __atomic_store_n(&m_QuitRequested, true, __ATOMIC_SEQ_CST);
    FullMemoryBarrier();
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (IsRunning())
        m_Thread.UpdatePriority(priority);
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    InitializeThreadMemory(thread->m_TempAllocatorSize);
    // Processor mask and per-thread start hooks are empty on this platform.
    void* result = thread->m_EntryPoint(thread->m_UserData);
    __atomic_store_n(&thread->m_Running, false, __ATOMIC_SEQ_CST);
    FullMemoryBarrier();
    CleanupThreadMemory();
    return result;
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::CurrentThreadIsMainThread()
{
    return pthread_equal(pthread_self(), mainThreadId) != 0;
}

timespec Thread::SleepDuration(double seconds)
{
    if (!(seconds > 0.0))
        return timespec{0, 0};
    const float whole = std::floor(static_cast<float>(seconds));
    timespec request;
    request.tv_sec = static_cast<time_t>(whole);
    request.tv_nsec = static_cast<long>(static_cast<long long>((seconds - whole) * 1000000.0) * 1000);
    if (request.tv_nsec < 0)
        request.tv_nsec = 0;
    if (request.tv_nsec > 999999999)
        request.tv_nsec = 999999999;
    return request;
}

void Thread::Sleep(double seconds)
{
    const timespec request = SleepDuration(seconds);
    nanosleep(&request, nullptr);
}
