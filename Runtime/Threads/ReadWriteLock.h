// Many readers or one writer. One atomic state word on the uncontended path; waiting readers and writers
// sleep on a semaphore each. Writers take precedence over newly arriving readers. Not recursive.
#pragma once

#include <cstdint>

#include "Runtime/Threads/Semaphore.h"

class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // State fields: active readers (bits 0-10), waiting readers (bits 11-21), writers (bits 22-31).
    static int ActiveReaders(uint32_t state) { return static_cast<int>(state & 0x7FF); }
    static int WaitingReaders(uint32_t state) { return static_cast<int>((state >> 11) & 0x7FF); }
    static int Writers(uint32_t state) { return static_cast<int>(state >> 22); }
    uint32_t GetState() const { return __atomic_load_n(&m_State, __ATOMIC_ACQUIRE); }

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };
    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

private:
    friend struct ReadWriteLockTestAccess;

    // Takes one hand-over ticket, waiting on the semaphore for it (see ReadWriteLock.cpp).
    static void AwaitHandOver(Semaphore& semaphore, uint32_t& tickets);
    static void HandOver(Semaphore& semaphore, uint32_t& tickets, int count);
    // Test seam: replaces the semaphore wait so that a failing wait can be provoked.
    static inline bool (*s_WaitForSignal)(Semaphore& semaphore) = nullptr;

    uint32_t m_State = 0;
    // Hand-overs granted by a releaser and not yet taken by a waiter, per semaphore.
    uint32_t m_ReaderTickets = 0;
    uint32_t m_WriterTickets = 0;
    Semaphore m_ReaderSemaphore;
    Semaphore m_WriterSemaphore;
};
