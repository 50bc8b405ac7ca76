// PoolAddressMap: which heap owns an address, answered without a lock. Heaps that ask for it register their pools'
// 64 KB chunks here when the pool is created and remove them when it is released; a free on any thread then finds
// its heap (and so its block header) with two loads instead of walking pool lists under the heap's lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace PoolAddressMap
{
// The granularity: only chunks that lie wholly inside a registered range are recorded, so a pool that is not
// aligned to it simply has some addresses the map does not know (callers fall back to their own search).
constexpr size_t kChunkSize = 65536;

// Records owner for every whole chunk of [start, start + size). False when the map could not grow (the range is
// then not recorded at all).
bool Register(const void* start, size_t size, void* owner);
// Forgets the whole chunks of [start, start + size).
void Unregister(const void* start, size_t size);
namespace Detail
{
constexpr int kChunkBits = 16;
constexpr int kLeafBits = 16;
constexpr int kAddressBits = 48;
constexpr size_t kLeafEntries = size_t(1) << kLeafBits;
constexpr size_t kTopEntries = size_t(1) << (kAddressBits - kChunkBits - kLeafBits);
struct Leaf
{
    std::atomic<void*> owners[kLeafEntries];
};
extern std::atomic<Leaf*> g_Top[kTopEntries];
} // namespace Detail

// The owner recorded for the chunk holding ptr, or null. Safe from any thread: for an address inside a live block
// of a registered pool the answer is stable.
inline void* Lookup(const void* ptr)
{
    using namespace Detail;
    const uint64_t chunk = reinterpret_cast<uintptr_t>(ptr) >> kChunkBits;
    if (chunk >= (uint64_t(1) << (kAddressBits - kChunkBits)))
        return nullptr;
    Leaf* leaf = g_Top[chunk >> kLeafBits].load(std::memory_order_acquire);
    return leaf != nullptr ? leaf->owners[chunk & (kLeafEntries - 1)].load(std::memory_order_relaxed) : nullptr;
}
} // namespace PoolAddressMap
