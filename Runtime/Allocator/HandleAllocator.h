// HandleAllocator: 32-bit handles of a 24-bit slot index and an 8-bit version, so a stale handle is recognised
// after its slot has been reused. Slot 0 is reserved: handle 0 is never valid.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"

class HandleAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr int kVersionShift = 24;
    // The free list ends at the slot count, which must fit the 24 index bits: the highest index is one less.
    static constexpr uint32_t kMaxSlotCount = kIndexMask;
    static const char* const kOutOfHandlesMessage;

    explicit HandleAllocator(MemoryLabel label);

    // The 24-bit index of a newly taken slot; 0 (reported) when every index is in use.
    uint32_t AllocateIndex();
    // The index with the slot's new version in the top byte; 0 when every index is in use.
    uint32_t Allocate();
    bool IsValid(uint32_t handle) const;
    // The slot joins the free list; its version is kept. Callers test IsValid first.
    void Free(uint32_t handleOrIndex);
    void PushFreeIndex(uint32_t index) { Free(index); }
    // Every live slot from 1 up is freed in ascending order, so the highest comes back first.
    void FreeAll();
    // Frees the storage; the allocator must be constructed again before further use.
    void Clear();

    uint32_t GetSlotCount() const { return m_Slots.size(); }

private:
    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead;
};
