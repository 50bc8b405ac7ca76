#include "Runtime/Allocator/GraphicsDriverMemory.h"

#include <atomic>

namespace
{
std::atomic<size_t> s_GraphicsDriverMemory{0};
} // namespace

size_t GetAllocatedMemoryForGraphicsDriver()
{
    return s_GraphicsDriverMemory.load(std::memory_order_relaxed);
}

void AdjustAllocatedMemoryForGraphicsDriver(int64_t delta)
{
    size_t current = s_GraphicsDriverMemory.load(std::memory_order_relaxed);
    size_t next;
    do
    {
        if (delta >= 0)
        {
            next = current + static_cast<size_t>(delta);
        }
        else
        {
            const uint64_t removed = 0 - static_cast<uint64_t>(delta);
            next = removed >= current ? 0 : current - static_cast<size_t>(removed);
        }
    } while (!s_GraphicsDriverMemory.compare_exchange_weak(current, next, std::memory_order_relaxed));
}
