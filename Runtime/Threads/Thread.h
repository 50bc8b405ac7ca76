// The engine thread object: every thread the engine starts goes through Thread (name, priority, stack size,
// temporary allocator), plus the process-wide services of thread identity and sleeping.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <ctime>

// Plain 32-bit priority. 1, 2, 4 and 5 have mappings of their own; every other value means the minimum.
typedef int32_t ThreadPriority;
enum : ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
    kRealtimeAudioPriority = 5
};

// "***Thread '%s' tried to join itself!***"
extern const char* const kThreadJoinItselfFormat;
// "Error joining threads: %d"
extern const char* const kThreadJoinErrorFormat;
// Reported when the system refuses a new thread (thread name, system error text).
extern const char* const kThreadCreateErrorFormat;
// Reported when a Thread object is destroyed while its thread still runs (thread name).
extern const char* const kThreadDestroyedWhileRunningFormat;

class Thread;

// The system handle and its companions.
struct PlatformThread
{
    pthread_t handle = 0;
    int defaultPriority = 0;
    int processorMask = -1;

    // Starts the thread; false when the system refused it (reported, handle stays 0).
    bool Create(Thread* thread, uint32_t stackSize, int processorMask);
    void Join(const char* name);
    void UpdatePriority(ThreadPriority priority);
    bool IsCreated() const { return handle != 0; }
    static pthread_t GetCurrentThreadID() { return pthread_self(); }

    // The scheduling priority a ThreadPriority maps to, given the policy's limits and the default value.
    // (At creation priority 2 is not mapped at all: the thread keeps the system's default.)
    static int MapPriority(ThreadPriority priority, int minimum, int maximum, int defaultValue);
};

class Thread
{
public:
    typedef pthread_t ThreadID;
    // The thread's body; the result becomes the thread's exit value.
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    // Joins a thread that is still attached (reporting it when it was still running) instead of leaving it
    // with a pointer to a destroyed object.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. stackSize 0 = the system default stack. processorMask is stored only.
    // False when the system refused to create the thread (reported; the object stays idle).
    bool Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processorMask = -1);
    // Optionally requests quit, then joins and clears running. Returns at once for a never-started thread.
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsQuitSignaled() const { return __atomic_load_n(&m_QuitRequested, __ATOMIC_ACQUIRE); }
    bool IsRunning() const { return __atomic_load_n(&m_Running, __ATOMIC_ACQUIRE); }

    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    void SetTempAllocatorSize(uint32_t size) { m_TempAllocatorSize = size; }
    uint32_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }
    ThreadID GetThreadID() const { return m_Thread.handle; }

    static ThreadID GetCurrentThreadID();
    static bool CurrentThreadIsMainThread();
    // Suspends the caller (microsecond resolution, one nanosleep, not resumed after a signal). 0 yields.
    static void Sleep(double seconds);
    // The request Sleep hands to nanosleep.
    static timespec SleepDuration(double seconds);

    // The start routine handed to the system.
    static void* RunThreadWrapper(void* thread);

    // Platform id of the main thread, recorded by a static initialiser (static initialisers run on it).
    static ThreadID mainThreadId;

private:
    friend struct PlatformThread;

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    bool m_Running = false;
    bool m_QuitRequested = false;
    ThreadPriority m_Priority = kNormalPriority;
    uint32_t m_TempAllocatorSize = 0x10000;
    const char* m_Name = nullptr;
};
