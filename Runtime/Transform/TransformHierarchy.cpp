// The transform storage: layout and creation, scale types, change marking, chains and subtree copies.
#include "Runtime/Transform/TransformHierarchy.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace
{
// Storages alive now, indexed by their liveIndex (main thread only).
dynamic_array<TransformHierarchy*>& LiveHierarchies()
{
    static dynamic_array<TransformHierarchy*> s_Live(kMemDynamicArray);
    return s_Live;
}

struct SlotIdPool
{
    dynamic_array<int32_t> released{kMemDynamicArray};
    int32_t nextFresh = 0;
};
SlotIdPool& GetSlotIdPool()
{
    static SlotIdPool s_Pool;
    return s_Pool;
}

inline uint32_t SignBit(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits >> 31;
}
} // namespace

TransformType CalculateTransformTypeFromScale(float sx, float sy, float sz)
{
    const bool negative = ((SignBit(sx) ^ SignBit(sy) ^ SignBit(sz)) & 1u) != 0;
    const float epsilon = 1e-4f;
    const bool nonUniform = std::fabs(sz - sx) > epsilon || std::fabs(sx - sy) > epsilon ||
                            std::fabs(sy - sz) > epsilon || negative;
    const bool uniform = !nonUniform && std::fabs(sx - 1.0f) > epsilon && std::fabs(sy - 1.0f) > epsilon &&
                         std::fabs(sz - 1.0f) > epsilon;
    if (uniform)
        return kUniformScaleTransform;
    if (negative)
        return kNonUniformScaleTransform | kOddNegativeScaleTransform;
    return nonUniform ? kNonUniformScaleTransform : kNoScaleTransform;
}

TransformHierarchy* CreateTransformHierarchy(int32_t capacity, MemoryLabel label)
{
    if (capacity < 1)
        capacity = 1;
    const size_t n = static_cast<size_t>(capacity);
    TransformHierarchy* block = nullptr;
    BatchAllocator batch;
    batch.Allocate(&block, -1, sizeof(TransformHierarchy), 1, alignof(TransformHierarchy));
    batch.Allocate(offsetof(TransformHierarchy, localTransforms), 0, sizeof(TransformTRS), n, 16);
    batch.Allocate(offsetof(TransformHierarchy, parentIndices), 0, sizeof(int32_t), n, 4);
    batch.Allocate(offsetof(TransformHierarchy, deepChildCount), 0, sizeof(int32_t), n, 4);
    batch.Allocate(offsetof(TransformHierarchy, transforms), 0, sizeof(Transform*), n, alignof(Transform*));
    batch.Allocate(offsetof(TransformHierarchy, slotIds), 0, sizeof(int32_t), n, 4);
    batch.Allocate(offsetof(TransformHierarchy, localTransformTypes), 0, sizeof(uint32_t), n, 4);
    batch.Allocate(offsetof(TransformHierarchy, systemChanged), 0, sizeof(uint64_t), n, 8);
    batch.Allocate(offsetof(TransformHierarchy, systemInterested), 0, sizeof(uint64_t), n, 8);
    batch.Allocate(offsetof(TransformHierarchy, hierarchySystemInterested), 0, sizeof(uint32_t), n, 4);
    batch.Allocate(offsetof(TransformHierarchy, nextIndices), 0, sizeof(int32_t), n, 4);
    batch.Allocate(offsetof(TransformHierarchy, prevIndices), 0, sizeof(int32_t), n, 4);
    if (batch.Commit(label) == nullptr || block == nullptr)
        return nullptr;

    // The commit wrote the array pointers into raw memory: keep them across constructing the header.
    TransformHierarchy arrays;
    std::memcpy(static_cast<void*>(&arrays), block, sizeof(TransformHierarchy));
    TransformHierarchy* h = new (block) TransformHierarchy(arrays);

    h->fence.Clear();
    h->capacity = capacity;
    for (int32_t i = 0; i < capacity; ++i)
    {
        h->prevIndices[i] = i - 1;
        h->nextIndices[i] = i + 1;
    }
    h->prevIndices[0] = -1;
    h->nextIndices[capacity - 1] = -1;
    h->memoryLabel = label;
    h->firstFreeIndex = 0;
    h->changeDispatchIndex = -1;
    h->combinedSystemChanged = 0;
    h->combinedSystemInterest = 0;
    h->selfChangeSystems = h->positionChangeSystems = h->rotationChangeSystems = h->scaleChangeSystems = 0;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->CopyKindMasksTo(*h);

    dynamic_array<TransformHierarchy*>& live = LiveHierarchies();
    h->liveIndex = static_cast<int32_t>(live.size());
    live.push_back(h);
    return h;
}

void DestroyTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    SyncTransformHierarchyFence(*hierarchy);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->RemoveHierarchy(*hierarchy);

    dynamic_array<TransformHierarchy*>& live = LiveHierarchies();
    const int32_t index = hierarchy->liveIndex;
    if (index >= 0 && static_cast<size_t>(index) < live.size() && live[static_cast<size_t>(index)] == hierarchy)
    {
        TransformHierarchy* moved = live.back();
        live[static_cast<size_t>(index)] = moved;
        moved->liveIndex = index;
        live.pop_back();
    }
    const MemoryLabel label = hierarchy->memoryLabel;
    hierarchy->~TransformHierarchy();
    FreeWithLabel(hierarchy, label);
}

int32_t GetLiveTransformHierarchyCount()
{
    return static_cast<int32_t>(LiveHierarchies().size());
}

TransformHierarchy* GetLiveTransformHierarchy(int32_t index)
{
    return LiveHierarchies()[static_cast<size_t>(index)];
}

int32_t AcquireTransformSlotId()
{
    SlotIdPool& pool = GetSlotIdPool();
    if (!pool.released.empty())
    {
        const int32_t id = pool.released.back();
        pool.released.pop_back();
        return id;
    }
    return pool.nextFresh++;
}

void ReleaseTransformSlotId(int32_t id)
{
    GetSlotIdPool().released.push_back(id);
}

int32_t GetReleasedTransformSlotIdCount()
{
    return static_cast<int32_t>(GetSlotIdPool().released.size());
}

TransformType TransformHierarchy::CalculateLocalTransformType(int32_t slot) const
{
    const float* s = localTransforms[slot].scale;
    return CalculateTransformTypeFromScale(s[0], s[1], s[2]);
}

TransformType TransformHierarchy::UpdateLocalTransformType(int32_t slot)
{
    const TransformType type = CalculateLocalTransformType(slot);
    localTransformTypes[slot] = type;
    return type;
}

TransformType TransformHierarchy::CalculateTransformType(int32_t slot) const
{
    TransformType t = localTransformTypes[slot];
    for (int32_t p = parentIndices[slot]; p != -1; p = parentIndices[p])
        t = CombineTransformType(t, localTransformTypes[p]);
    if ((t & kNonUniformScaleTransform) != 0)
        t &= ~kUniformScaleTransform;
    return t;
}

void TransformHierarchy::SetLocalTRS(int32_t slot, const float position[4], const Quaternionf& rotation,
                                     const float scale[4])
{
    TransformTRS& trs = localTransforms[slot];
    std::memcpy(trs.position, position, sizeof(trs.position));
    trs.rotation = rotation;
    std::memcpy(trs.scale, scale, sizeof(trs.scale));
    UpdateLocalTransformType(slot);
}

void TransformHierarchy::MarkChanged(int32_t slot, uint64_t selfMask, uint64_t subtreeMask)
{
    uint64_t combined = systemInterested[slot] & selfMask;
    systemChanged[slot] |= combined;
    if (subtreeMask != 0)
    {
        int32_t i = slot;
        for (int32_t n = deepChildCount[slot]; n > 0; --n)
        {
            const uint64_t bits = systemInterested[i] & subtreeMask;
            systemChanged[i] |= bits;
            combined |= bits;
            i = nextIndices[i];
        }
    }
    combinedSystemChanged |= combined;
}

void TransformHierarchy::SetSystemChanged(int32_t slot, uint64_t mask, bool changed)
{
    if (changed)
    {
        systemChanged[slot] |= mask;
        combinedSystemChanged |= mask;
    }
    else
        systemChanged[slot] &= ~mask;
}

void TransformHierarchy::SetHierarchySystemInterested(int32_t slot, int32_t system, bool interested)
{
    if (interested)
        hierarchySystemInterested[slot] |= 1u << system;
    else
        hierarchySystemInterested[slot] &= ~(1u << system);
}

void TransformHierarchy::LinkRunAfter(int32_t after, int32_t first, int32_t last)
{
    const int32_t n = nextIndices[after];
    nextIndices[after] = first;
    prevIndices[first] = after;
    nextIndices[last] = n;
    if (n != -1)
        prevIndices[n] = last;
}

void TransformHierarchy::UnlinkRun(int32_t first, int32_t last)
{
    const int32_t p = prevIndices[first];
    const int32_t n = nextIndices[last];
    prevIndices[first] = -1;
    nextIndices[p] = n;
    nextIndices[last] = -1;
    if (n != -1)
        prevIndices[n] = p;
}

void TransformHierarchy::TakeFreeRun(int32_t last)
{
    firstFreeIndex = nextIndices[last];
    if (firstFreeIndex != -1)
        prevIndices[firstFreeIndex] = -1;
    nextIndices[last] = -1;
}

void TransformHierarchy::ReleaseRun(int32_t first, int32_t last)
{
    const int32_t h = firstFreeIndex;
    firstFreeIndex = first;
    prevIndices[first] = -1;
    nextIndices[last] = h;
    if (h != -1)
        prevIndices[h] = last;
}

void TransformHierarchy::AddDeepChildCount(int32_t slot, int32_t delta)
{
    for (int32_t i = slot; i != -1; i = parentIndices[i])
        deepChildCount[i] += delta;
}

void TransformHierarchy::ReleaseSlotIds(int32_t slot)
{
    int32_t i = slot;
    for (int32_t n = deepChildCount[slot]; n > 0; --n)
    {
        if (slotIds[i] != -1)
        {
            ReleaseTransformSlotId(slotIds[i]);
            slotIds[i] = -1;
        }
        i = nextIndices[i];
    }
}

int32_t TransformHierarchy::GetLastDescendantSlot(int32_t slot) const
{
    int32_t i = slot;
    for (int32_t n = deepChildCount[slot]; n > 1; --n)
        i = nextIndices[i];
    return i;
}

namespace
{
void CopySlot(const TransformHierarchy& source, int32_t a, TransformHierarchy& destination, int32_t b,
              uint64_t& changed, uint64_t& interest)
{
    destination.localTransforms[b] = source.localTransforms[a];
    destination.localTransformTypes[b] = source.localTransformTypes[a];
    destination.deepChildCount[b] = source.deepChildCount[a];
    destination.transforms[b] = source.transforms[a];
    destination.systemInterested[b] = source.systemInterested[a];
    destination.hierarchySystemInterested[b] = source.hierarchySystemInterested[a];
    destination.slotIds[b] = source.slotIds[a];
    destination.systemChanged[b] = source.systemInterested[a] & source.systemChanged[a];
    changed |= destination.systemChanged[b];
    interest |= destination.systemInterested[b];
}
} // namespace

void TransformHierarchy::CopySubtreeToFreeSlots(int32_t sourceSlot, TransformHierarchy& destination, int32_t& first,
                                                int32_t& last) const
{
    uint64_t changed = 0;
    uint64_t interest = 0;
    int32_t a = sourceSlot;
    int32_t b = destination.firstFreeIndex;
    first = b;
    last = b;
    for (int32_t n = deepChildCount[sourceSlot]; n > 0; --n)
    {
        CopySlot(*this, a, destination, b, changed, interest);
        last = b;
        a = nextIndices[a];
        b = destination.nextIndices[b];
    }
    destination.TakeFreeRun(last);
    destination.combinedSystemChanged |= changed;
    destination.combinedSystemInterest |= interest;
}

void TransformHierarchy::CopySubtreeToFresh(int32_t sourceSlot, TransformHierarchy& destination) const
{
    const int32_t count = deepChildCount[sourceSlot];
    destination.TakeFreeRun(count - 1);
    uint64_t changed = 0;
    uint64_t interest = 0;
    int32_t a = sourceSlot;
    for (int32_t b = 0; b < count; ++b)
    {
        CopySlot(*this, a, destination, b, changed, interest);
        a = nextIndices[a];
    }
    destination.combinedSystemChanged |= changed;
    destination.combinedSystemInterest |= interest;
}

TransformHierarchy* CloneTransformHierarchy(const TransformHierarchy& source, int32_t capacity, MemoryLabel label,
                                            int32_t* slotRemap)
{
    const int32_t used = source.deepChildCount[0];
    TransformHierarchy* copy = CreateTransformHierarchy(capacity < used ? used : capacity, label);
    if (copy == nullptr)
        return nullptr;
    source.CopySubtreeToFresh(0, *copy);
    for (int32_t slot = 0; slot < source.capacity; ++slot)
        slotRemap[slot] = -1;
    int32_t a = 0;
    for (int32_t b = 0; b < used; ++b, a = source.nextIndices[a])
        slotRemap[a] = b;
    a = 0;
    for (int32_t b = 0; b < used; ++b, a = source.nextIndices[a])
        copy->parentIndices[b] = b == 0 ? -1 : slotRemap[source.parentIndices[a]];
    return copy;
}
