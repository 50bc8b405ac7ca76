// Recursive mutex used by the allocators, the log and every engine subsystem that guards shared state.
#pragma once

#include <pthread.h>

class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Blocks until the calling thread holds the mutex; re-entrant for the holder.
    void Lock();
    // Releases one level of the caller's hold.
    void Unlock();
    // Takes the mutex when it is free (or already held by the caller); never blocks.
    bool TryLock();
    // Probes with a try-lock: false when the lock was free or is held by the caller, true otherwise.
    bool IsLocked();
    // Waits until no other thread holds the mutex (locks and unlocks at once).
    void BlockUntilUnlocked();

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
};
