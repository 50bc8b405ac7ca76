// HandleAllocator: versioned slots threaded on an index free list.
#include "Runtime/Allocator/HandleAllocator.h"

#include "Runtime/Logging/LogAssert.h"

const char* const HandleAllocator::kOutOfHandlesMessage =
    "HandleAllocator: all 16777215 handle indices are in use; no handle is handed out.";

HandleAllocator::HandleAllocator(MemoryLabel label) : m_Slots(label), m_FreeHead(1)
{
    m_Slots.push_back(kIndexMask); // slot 0, version 0, never handed out
}

uint32_t HandleAllocator::AllocateIndex()
{
    const uint32_t index = m_FreeHead;
    if (index == m_Slots.size())
    {
        // Without this limit the next link (index + 1) would wrap into the version byte.
        if (m_Slots.size() >= kMaxSlotCount)
        {
            ReportLogMessage(kOutOfHandlesMessage, kLogModeAssert, __FILE__, __LINE__);
            return 0;
        }
        m_Slots.push_back(index + 1);
    }
    const uint32_t slot = m_Slots[index];
    m_FreeHead = slot & kIndexMask;
    const uint32_t version = ((slot >> kVersionShift) + 1) & 0xFF;
    m_Slots[index] = index | (version << kVersionShift);
    return index;
}

uint32_t HandleAllocator::Allocate()
{
    const uint32_t index = AllocateIndex();
    return index == 0 ? 0 : m_Slots[index];
}

bool HandleAllocator::IsValid(uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index < m_Slots.size() && m_Slots[index] == handle;
}

void HandleAllocator::Free(uint32_t handleOrIndex)
{
    const uint32_t index = handleOrIndex & kIndexMask;
    if (index == 0 || index >= m_Slots.size())
        return; // not a slot: linking it would corrupt the free list
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | m_FreeHead;
    m_FreeHead = index;
}

void HandleAllocator::FreeAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
        if ((m_Slots[index] & kIndexMask) == index)
            Free(index);
}

void HandleAllocator::Clear()
{
    m_Slots.clear();
    m_Slots.shrink_to_fit();
    m_FreeHead = 0xFFFFFFFFu;
}
