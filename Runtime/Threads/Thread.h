// The engine thread object's process-wide services: thread identity and sleeping.
// Every engine thread starts through this class; the job and worker layers build on it.
#pragma once

#include <pthread.h>

class Thread
{
public:
    typedef pthread_t ThreadID;

    // The calling thread's platform id (pthread_self); never fails.
    static ThreadID GetCurrentThreadID();
    // Whether the calling thread is the one recorded as the main thread.
    static bool CurrentThreadIsMainThread();
    // Suspends the calling thread for the given time (microsecond resolution).
    static void Sleep(double seconds);

    // Platform id of the main thread. Recorded by a static initialiser, again by main before the
    // runtime initialisation and once more by engine initialisation.
    static ThreadID mainThreadId;
};
