// AllocatorBase: identifiers and the base behaviour shared by every allocator.
#include "Runtime/Allocator/AllocatorBase.h"

#include <cstring>

namespace
{
// Constant-initialised, so allocators constructed by static initialisers see it ready.
std::atomic<int32_t> s_NextAllocatorIdentifier{AllocatorBase::kFirstAllocatorIdentifier - 1};
}

AllocatorBase::AllocatorBase(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed) + 1)
{
}

AllocatorBase::~AllocatorBase() = default;

bool AllocatorBase::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* AllocatorBase::MoveToNewBlock(AllocatorBase& target, AllocatorBase& owner, void* ptr, size_t oldSize,
                                   size_t size, size_t alignment)
{
    void* moved = target.Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    owner.Deallocate(ptr);
    return moved;
}
