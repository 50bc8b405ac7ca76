// The reader/writer lock: the state word, and the hand-over of the lock to sleeping readers and writers.
#include "Runtime/Threads/ReadWriteLock.h"

#include "Runtime/Threads/Thread.h"

static const uint32_t kReader = 1u;
static const uint32_t kWaitingReader = 1u << 11;
static const uint32_t kWriter = 1u << 22;

// Sleep between polls of a waiter whose semaphore wait failed.
static const double kFailedWaitPollSeconds = 0.0005;

// A releaser hands the lock over by counting a ticket before posting; a waiter owns the lock only once it has
// taken a ticket. The semaphore is only the wake-up: a failed wait (already reported by the semaphore) is
// never taken as the hand-over, the waiter then polls for its ticket instead. A post left over by a waiter
// that took its ticket while polling wakes a later waiter that finds no ticket and sleeps again.
void ReadWriteLock::HandOver(Semaphore& semaphore, uint32_t& tickets, int count)
{
    __atomic_fetch_add(&tickets, static_cast<uint32_t>(count), __ATOMIC_SEQ_CST);
    semaphore.Signal(count);
}

static bool TakeTicket(uint32_t& tickets)
{
    uint32_t old = __atomic_load_n(&tickets, __ATOMIC_ACQUIRE);
    while (old != 0)
    {
        if (__atomic_compare_exchange_n(&tickets, &old, old - 1, true, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE))
            return true;
    }
    return false;
}

void ReadWriteLock::AwaitHandOver(Semaphore& semaphore, uint32_t& tickets)
{
    for (;;)
    {
        const bool woken = s_WaitForSignal != nullptr ? s_WaitForSignal(semaphore) : semaphore.WaitForSignal();
        if (TakeTicket(tickets))
            return;
        if (!woken)
            break;
    }
    while (!TakeTicket(tickets))
        Thread::Sleep(kFailedWaitPollSeconds);
}

void ReadWriteLock::ReadLock()
{
    uint32_t old = __atomic_load_n(&m_State, __ATOMIC_RELAXED);
    uint32_t desired;
    do
        desired = old + (Writers(old) > 0 ? kWaitingReader : kReader);
    while (!__atomic_compare_exchange_n(&m_State, &old, desired, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED));
    if (Writers(old) > 0)
        AwaitHandOver(m_ReaderSemaphore, m_ReaderTickets);
}

void ReadWriteLock::ReadUnlock()
{
    const uint32_t old = __atomic_fetch_sub(&m_State, kReader, __ATOMIC_SEQ_CST);
    if (ActiveReaders(old) == 1 && Writers(old) > 0)
        HandOver(m_WriterSemaphore, m_WriterTickets, 1);
}

void ReadWriteLock::WriteLock()
{
    const uint32_t old = __atomic_fetch_add(&m_State, kWriter, __ATOMIC_SEQ_CST);
    if (ActiveReaders(old) > 0 || Writers(old) > 0)
        AwaitHandOver(m_WriterSemaphore, m_WriterTickets);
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
        HandOver(m_ReaderSemaphore, m_ReaderTickets, readers);
    else if (Writers(desired) > 0)
        HandOver(m_WriterSemaphore, m_WriterTickets, 1);
}
