// SoundUserData: the reference-counted base of the user data the audio code attaches to sounds, channels and
// mixers, so callbacks from the audio kit's threads can find the engine object behind them (or learn it is gone).
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

class SoundUserData
{
public:
    // The count starts at 1: the owner's reference. Allocate with NewWithLabel under the same label.
    explicit SoundUserData(MemoryLabel label) : m_Label(label), m_ReferenceCount(1) {}
    virtual ~SoundUserData() = default;
    SoundUserData(const SoundUserData&) = delete;
    SoundUserData& operator=(const SoundUserData&) = delete;

    // The owner behind this user data; null once the owner has detached.
    virtual void* GetOwner() const = 0;

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    void AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference from any thread; the holder that releases the last one destroys the object and
    // frees it under its stored label.
    void Release();

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_ReferenceCount;
};
