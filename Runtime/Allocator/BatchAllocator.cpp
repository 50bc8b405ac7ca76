// BatchAllocator: layout of the entries and the commit that fills in every sub-array pointer.
#include "Runtime/Allocator/BatchAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

const char* const BatchAllocator::kTooManyEntriesMessage =
    "BatchAllocator: more than 64 arrays in one batch; the batch is refused.";

bool BatchAllocator::AddEntry(uintptr_t pointerLocation, int parentIndex, size_t elementSize, size_t count,
                              size_t alignment, size_t copySize)
{
    if (m_EntryCount >= kMaxEntries || parentIndex >= m_EntryCount)
    {
        m_Overflowed = true;
        ReportLogMessage(kTooManyEntriesMessage, kLogModeAssert, __FILE__, __LINE__);
        return false;
    }
    const size_t offset = (m_Size + alignment - 1) & ~(alignment - 1);
    m_Entries[m_EntryCount++] = Entry{pointerLocation, parentIndex, offset, copySize};
    m_Size = offset + elementSize * count;
    m_Alignment = ((m_Alignment - 1) | (alignment - 1)) + 1;
    return true;
}

bool BatchAllocator::Allocate(void* pointerLocation, int parentIndex, size_t elementSize, size_t count,
                              size_t alignment)
{
    return AddEntry(reinterpret_cast<uintptr_t>(pointerLocation), parentIndex, elementSize, count, alignment, 0);
}

bool BatchAllocator::Allocate(size_t pointerOffset, int parentIndex, size_t elementSize, size_t count,
                              size_t alignment)
{
    return AddEntry(pointerOffset, parentIndex, elementSize, count, alignment, 0);
}

bool BatchAllocator::AllocateAndCopy(void* pointerLocation, size_t elementSize, size_t count, size_t copyCount,
                                     size_t alignment)
{
    const size_t copied = copyCount < count ? copyCount : count;
    return AddEntry(reinterpret_cast<uintptr_t>(pointerLocation), -1, elementSize, count, alignment,
                    elementSize * copied);
}

void BatchAllocator::AlignTo64()
{
    m_Size = (m_Size + 63) & ~size_t(63);
    m_Alignment = m_Alignment > 64 ? m_Alignment : 64;
}

void* BatchAllocator::Commit(MemoryLabel label)
{
    if (m_Overflowed)
        return nullptr;
    char* block = static_cast<char*>(MallocWithLabel(m_Size, m_Alignment, label));
    if (block == nullptr)
        return nullptr;
    for (int i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        char* pointerAddress = entry.parentIndex < 0
                                   ? reinterpret_cast<char*>(entry.pointerLocation)
                                   : block + m_Entries[entry.parentIndex].offset + entry.pointerLocation;
        char* subArray = block + entry.offset;
        if (entry.copySize != 0)
        {
            const void* old;
            std::memcpy(&old, pointerAddress, sizeof(old));
            std::memcpy(subArray, old, entry.copySize);
        }
        std::memcpy(pointerAddress, &subArray, sizeof(subArray));
    }
    return block;
}
