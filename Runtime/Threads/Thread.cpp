#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <ctime>

// The static initialiser that records the main thread: static initialisers run on it.
Thread::ThreadID Thread::mainThreadId = pthread_self();

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::CurrentThreadIsMainThread()
{
    return pthread_equal(pthread_self(), mainThreadId) != 0;
}

void Thread::Sleep(double seconds)
{
    if (!(seconds > 0.0))
        return;
    const long long micros = static_cast<long long>(seconds * 1000000.0);
    timespec request{static_cast<time_t>(micros / 1000000), static_cast<long>((micros % 1000000) * 1000)};
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
