// PoolAddressMap: a two-level table over the 48-bit user address space, one pointer per 64 KB chunk. The top
// level is static; a leaf (4 GB of addresses) is taken from the C library the first time a pool lands in it and
// kept for the life of the process, so a lookup never reads freed memory.
#include "Runtime/Allocator/PoolAddressMap.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

std::atomic<PoolAddressMap::Detail::Leaf*> PoolAddressMap::Detail::g_Top[kTopEntries];

namespace
{
using namespace PoolAddressMap::Detail;
static_assert(PoolAddressMap::kChunkSize == size_t(1) << kChunkBits, "chunk size and bits agree");

Mutex& LeafMutex()
{
    alignas(Mutex) static unsigned char s_Storage[sizeof(Mutex)];
    static Mutex* const s_Mutex = new (s_Storage) Mutex();
    return *s_Mutex;
}

Leaf* GetOrCreateLeaf(size_t topIndex)
{
    Leaf* leaf = g_Top[topIndex].load(std::memory_order_acquire);
    if (leaf != nullptr)
        return leaf;
    Mutex::AutoLock lock(LeafMutex());
    leaf = g_Top[topIndex].load(std::memory_order_acquire);
    if (leaf != nullptr)
        return leaf;
    // From the C library: the manager may be what is registering.
    void* memory = SystemAlignedAlloc(sizeof(Leaf));
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, sizeof(Leaf));
    leaf = static_cast<Leaf*>(memory);
    g_Top[topIndex].store(leaf, std::memory_order_release);
    return leaf;
}

// The whole chunks of [start, start + size) as [first, last); empty when none.
void WholeChunks(const void* start, size_t size, uint64_t& first, uint64_t& last)
{
    const uint64_t begin = reinterpret_cast<uintptr_t>(start);
    const uint64_t end = begin + size;
    first = (begin + PoolAddressMap::kChunkSize - 1) >> kChunkBits;
    last = end >> kChunkBits;
    if (end < begin || last > (uint64_t(1) << (kAddressBits - kChunkBits)))
        last = first; // beyond the user address space: never recorded
}

void Store(uint64_t first, uint64_t last, void* owner)
{
    for (uint64_t chunk = first; chunk < last; ++chunk)
    {
        Leaf* leaf = g_Top[chunk >> kLeafBits].load(std::memory_order_acquire);
        if (leaf != nullptr)
            leaf->owners[chunk & (kLeafEntries - 1)].store(owner, std::memory_order_release);
    }
}
} // namespace

bool PoolAddressMap::Register(const void* start, size_t size, void* owner)
{
    uint64_t first;
    uint64_t last;
    WholeChunks(start, size, first, last);
    for (uint64_t chunk = first; chunk < last; chunk = ((chunk >> kLeafBits) + 1) << kLeafBits)
    {
        if (GetOrCreateLeaf(static_cast<size_t>(chunk >> kLeafBits)) == nullptr)
            return false;
    }
    Store(first, last, owner);
    return true;
}

void PoolAddressMap::Unregister(const void* start, size_t size)
{
    uint64_t first;
    uint64_t last;
    WholeChunks(start, size, first, last);
    Store(first, last, nullptr);
}
