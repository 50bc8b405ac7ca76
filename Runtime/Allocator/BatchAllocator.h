// BatchAllocator: lays out a tree of arrays (a root record and arrays whose addresses are stored in it or in
// one another) and commits them as one allocation, freed later with one free of the root pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

class BatchAllocator
{
public:
    static constexpr int kMaxEntries = 64;
    static const char* const kTooManyEntriesMessage;

    BatchAllocator() = default;

    // pointerLocation: for a root entry (parentIndex -1) the address of the pointer to fill in; for a child the
    // byte offset of that pointer inside its parent's sub-array. False (reported) when the 64 entries are used:
    // the batch is then refused at commit rather than filled incompletely.
    bool Allocate(void* pointerLocation, int parentIndex, size_t elementSize, size_t count, size_t alignment);
    bool Allocate(size_t pointerOffset, int parentIndex, size_t elementSize, size_t count, size_t alignment);
    // A root entry whose pointer still holds the old array: its first min(copyCount, count) elements move into
    // the new sub-array at commit.
    bool AllocateAndCopy(void* pointerLocation, size_t elementSize, size_t count, size_t copyCount, size_t alignment);
    void AlignTo64();
    // One block of the laid-out size; every entry's pointer set to its sub-array, in the order added.
    // Null when the allocation fails or the batch overflowed its entries.
    void* Commit(MemoryLabel label);

    size_t GetSize() const { return m_Size; }
    size_t GetAlignment() const { return m_Alignment; }
    int GetEntryCount() const { return m_EntryCount; }

private:
    struct Entry
    {
        uintptr_t pointerLocation;
        int parentIndex;
        size_t offset;
        size_t copySize;
    };
    bool AddEntry(uintptr_t pointerLocation, int parentIndex, size_t elementSize, size_t count, size_t alignment,
                  size_t copySize);

    size_t m_Size = 0;
    int m_EntryCount = 0;
    size_t m_Alignment = 4;
    bool m_Overflowed = false;
    Entry m_Entries[kMaxEntries];
};
