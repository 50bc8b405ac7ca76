// StripedHeapAllocator: stripe choice per thread, frees by the owning stripe, summed counters.
#include "Runtime/Allocator/StripedHeapAllocator.h"

#include <atomic>

namespace
{
// Threads are dealt stripe slots in the order they first allocate; the slot is shared by every striped heap.
std::atomic<uint32_t> s_NextStripeSlot{0};
thread_local int32_t t_StripeSlot = -1;

uint32_t CurrentStripeSlot()
{
    if (t_StripeSlot < 0)
        t_StripeSlot = static_cast<int32_t>(s_NextStripeSlot.fetch_add(1, std::memory_order_relaxed) & 0x7FFFFFFF);
    return static_cast<uint32_t>(t_StripeSlot);
}
} // namespace

StripedHeapAllocator::StripedHeapAllocator(const char* name, AllocatorBase* const* stripes, int count)
    : AllocatorBase(name)
{
    m_StripeCount = count < 1 ? 1 : (count > kMaxStripes ? kMaxStripes : count);
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i] = stripes[i];
    // Threads are dealt the first power-of-two stripes, so a thread's stripe is its slot's low bits.
    uint32_t dealt = 1;
    while (dealt * 2 <= static_cast<uint32_t>(m_StripeCount))
        dealt *= 2;
    m_DealtMask = dealt - 1;
}

StripedHeapAllocator::~StripedHeapAllocator()
{
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i]->~AllocatorBase();
}

AllocatorBase* StripedHeapAllocator::GetCurrentStripe() const
{
    return m_Stripes[CurrentStripeSlot() & m_DealtMask];
}

AllocatorBase* StripedHeapAllocator::FindOwner(const void* ptr) const
{
    AllocatorBase* own = GetCurrentStripe();
    if (own->Contains(ptr))
        return own;
    for (int i = 0; i < m_StripeCount; ++i)
    {
        if (m_Stripes[i] != own && m_Stripes[i]->Contains(ptr))
            return m_Stripes[i];
    }
    return nullptr;
}

void* StripedHeapAllocator::Allocate(size_t size, size_t alignment)
{
    return GetCurrentStripe()->Allocate(size, alignment);
}

void* StripedHeapAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    AllocatorBase* own = GetCurrentStripe();
    AllocatorBase* owner = FindOwner(ptr);
    // A block of another stripe moves to the caller's: its stripe is only ever asked to free it.
    if (owner != nullptr && owner != own)
        return MoveToNewBlock(*own, *owner, ptr, owner->GetPtrSize(ptr), size, alignment);
    return own->Reallocate(ptr, size, alignment);
}

bool StripedHeapAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    AllocatorBase* own = GetCurrentStripe();
    if (own->TryDeallocate(ptr))
        return true;
    for (int i = 0; i < m_StripeCount; ++i)
    {
        if (m_Stripes[i] != own && m_Stripes[i]->TryDeallocate(ptr))
            return true;
    }
    return false;
}

void StripedHeapAllocator::Deallocate(void* ptr)
{
    // A block no stripe holds is reported by the caller's stripe, as a single heap reports it.
    if (!TryDeallocate(ptr))
        GetCurrentStripe()->Deallocate(ptr);
}

bool StripedHeapAllocator::Contains(const void* ptr)
{
    return FindOwner(ptr) != nullptr;
}

size_t StripedHeapAllocator::GetPtrSize(const void* ptr)
{
    AllocatorBase* owner = FindOwner(ptr);
    return owner != nullptr ? owner->GetPtrSize(ptr) : 0;
}

bool StripedHeapAllocator::CheckIntegrity()
{
    bool intact = true;
    for (int i = 0; i < m_StripeCount; ++i)
        intact = m_Stripes[i]->CheckIntegrity() && intact;
    return intact;
}

#define TOLVO_SUM_STRIPES(getter)                                                                                      \
    size_t total = 0;                                                                                                  \
    for (int i = 0; i < m_StripeCount; ++i)                                                                            \
        total += m_Stripes[i]->getter();                                                                               \
    return total

size_t StripedHeapAllocator::GetAllocatedMemorySize() const
{
    TOLVO_SUM_STRIPES(GetAllocatedMemorySize);
}

size_t StripedHeapAllocator::GetReservedMemorySize() const
{
    TOLVO_SUM_STRIPES(GetReservedMemorySize);
}

size_t StripedHeapAllocator::GetPeakAllocatedMemorySize() const
{
    TOLVO_SUM_STRIPES(GetPeakAllocatedMemorySize);
}

size_t StripedHeapAllocator::GetBookkeepingMemorySize() const
{
    TOLVO_SUM_STRIPES(GetBookkeepingMemorySize);
}

size_t StripedHeapAllocator::GetNumberOfAllocations() const
{
    TOLVO_SUM_STRIPES(GetNumberOfAllocations);
}

#undef TOLVO_SUM_STRIPES

void StripedHeapAllocator::ThreadCleanup()
{
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i]->ThreadCleanup();
}

void StripedHeapAllocator::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_StripeCount; ++i)
        m_Stripes[i]->FrameMaintenance(cleanup);
}
