// Spin locks in one word. The reader-writer lock for registries read on every job and changed rarely: readers add 1
// with compare-and-swap from any value but the writer mark (-15); a writer swaps 0 for the mark and stores 0
// when done. Waiting threads spin with the pause instruction; nothing sleeps.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int32_t kSpinReadWriteWriterHeld = -15;

inline void SpinReadWritePause()
{
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

class SpinReadLock
{
public:
    explicit SpinReadLock(std::atomic<int32_t>& word) : m_Word(word)
    {
        int32_t value = m_Word.load(std::memory_order_relaxed);
        for (;;)
        {
            if (value == kSpinReadWriteWriterHeld)
            {
                SpinReadWritePause();
                value = m_Word.load(std::memory_order_relaxed);
                continue;
            }
            if (m_Word.compare_exchange_weak(value, value + 1, std::memory_order_acquire))
                return;
        }
    }
    ~SpinReadLock() { m_Word.fetch_sub(1, std::memory_order_release); }
    SpinReadLock(const SpinReadLock&) = delete;
    SpinReadLock& operator=(const SpinReadLock&) = delete;

private:
    std::atomic<int32_t>& m_Word;
};

class SpinWriteLock
{
public:
    explicit SpinWriteLock(std::atomic<int32_t>& word) : m_Word(word)
    {
        int32_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kSpinReadWriteWriterHeld, std::memory_order_acquire))
        {
            expected = 0;
            SpinReadWritePause();
        }
    }
    ~SpinWriteLock() { m_Word.store(0, std::memory_order_release); }
    SpinWriteLock(const SpinWriteLock&) = delete;
    SpinWriteLock& operator=(const SpinWriteLock&) = delete;

private:
    std::atomic<int32_t>& m_Word;
};

// A spin mutex in one word: 0 free, 0xFFFFFFF1 held. For a few stores under contention that is rare.
class SpinLockGuard
{
public:
    static constexpr uint32_t kHeld = 0xFFFFFFF1u;
    explicit SpinLockGuard(std::atomic<uint32_t>& word) : m_Word(word)
    {
        uint32_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kHeld, std::memory_order_acquire))
        {
            expected = 0;
            SpinReadWritePause();
        }
    }
    ~SpinLockGuard() { m_Word.store(0, std::memory_order_release); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    std::atomic<uint32_t>& m_Word;
};
