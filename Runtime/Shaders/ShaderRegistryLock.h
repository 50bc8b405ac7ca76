// ShaderRegistryLock: the spinning reader/writer word of the shader name registries (property names,
// keywords, tags). 0 is free, n > 0 counts readers inside, -15 marks the one writer. Look-ups are short and
// frequent, so waiting spins with a processor pause instead of sleeping.
#pragma once

#include <atomic>
#include <cstdint>

#include <immintrin.h>

class ShaderRegistryLock
{
public:
    static constexpr int32_t kWriter = -15;

    constexpr ShaderRegistryLock() = default;
    ShaderRegistryLock(const ShaderRegistryLock&) = delete;
    ShaderRegistryLock& operator=(const ShaderRegistryLock&) = delete;

    void ReadLock()
    {
        int32_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
        {
            if (expected == kWriter)
            {
                _mm_pause();
                expected = 0;
            }
        }
    }
    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }
    void WriteLock()
    {
        int32_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kWriter, std::memory_order_acquire, std::memory_order_relaxed))
        {
            _mm_pause();
            expected = 0;
        }
    }
    void WriteUnlock() { m_Word.store(0, std::memory_order_release); }
    int32_t GetWord() const { return m_Word.load(std::memory_order_relaxed); }

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ShaderRegistryLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ShaderRegistryLock& m_Lock;
    };
    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ShaderRegistryLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ShaderRegistryLock& m_Lock;
    };

private:
    std::atomic<int32_t> m_Word{0};
};
