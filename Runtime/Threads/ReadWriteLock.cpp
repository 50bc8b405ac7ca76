#include "Runtime/Threads/ReadWriteLock.h"

static const uint32_t kReader = 1u;
static const uint32_t kWaitingReader = 1u << 11;
static const uint32_t kWriter = 1u << 22;

void ReadWriteLock::ReadLock()
{
    uint32_t old = __atomic_load_n(&m_State, __ATOMIC_RELAXED);
    uint32_t desired;
    do
        desired = old + (Writers(old) > 0 ? kWaitingReader : kReader);
    while (!__atomic_compare_exchange_n(&m_State, &old, desired, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED));
    if (Writers(old) > 0)
        m_ReaderSemaphore.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    const uint32_t old = __atomic_fetch_sub(&m_State, kReader, __ATOMIC_SEQ_CST);
    if (ActiveReaders(old) == 1 && Writers(old) > 0)
        m_WriterSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    const uint32_t old = __atomic_fetch_add(&m_State, kWriter, __ATOMIC_SEQ_CST);
    if (ActiveReaders(old) > 0 || Writers(old) > 0)
        m_WriterSemaphore.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    uint32_t old = __atomic_load_n(&m_State, __ATOMIC_RELAXED);
    uint32_t desired;
    do
    {
        desired = old - kWriter;
        const uint32_t waiting = static_cast<uint32_t>(WaitingReaders(old));
        if (waiting > 0)
            desired = (desired & ~(0x7FFu | (0x7FFu << 11))) | waiting;
    } while (!__atomic_compare_exchange_n(&m_State, &old, desired, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED));
    const int readers = ActiveReaders(desired);
    if (readers > 0)
        m_ReaderSemaphore.Signal(readers);
    else if (Writers(desired) > 0)
        m_WriterSemaphore.Signal();
}
