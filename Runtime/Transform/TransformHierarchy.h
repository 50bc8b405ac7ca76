// `TransformHierarchy`: the structure-of-arrays storage of one transform tree (one allocation holding a small
// header and one array per property, indexed by slot), its chains of used and free slots, change marking and
// the copying of subtrees between storages. `TransformAccess` names one slot of one storage.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Transform;
struct TransformHierarchy;

// Local position, rotation and scale of one slot. The fourth float of position and scale carries no meaning:
// setters that take three components write 0 there and comparisons look at x, y, z only.
struct alignas(16) TransformTRS
{
    float position[4];
    Quaternionf rotation;
    float scale[4];
};

// Scale classification of a transform.
typedef uint32_t TransformType;
enum : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4 // always together with kNonUniformScaleTransform
};

// The copyable handle through which jobs, the dispatchers and other systems name one transform.
struct TransformAccess
{
    TransformHierarchy* hierarchy;
    int32_t index;

    bool operator==(const TransformAccess& other) const
    {
        return hierarchy == other.hierarchy && index == other.index;
    }
};

// Type of a local scale (x, y, z).
TransformType CalculateTransformTypeFromScale(float sx, float sy, float sz);
// Combines an ancestor's local type u into the accumulated type t (the negative bits cancel in pairs).
inline TransformType CombineTransformType(TransformType t, TransformType u)
{
    return ((t | u) & ~kOddNegativeScaleTransform) | ((t ^ u) & kOddNegativeScaleTransform);
}

struct TransformHierarchy
{
    JobFence fence;
    int32_t capacity;
    int32_t firstFreeIndex;
    TransformTRS* localTransforms;
    int32_t* parentIndices;
    int32_t* deepChildCount;
    Transform** transforms;
    int32_t* slotIds;
    int32_t changeDispatchIndex;
    uint64_t combinedSystemChanged;
    uint64_t selfChangeSystems;
    uint64_t positionChangeSystems;
    uint64_t rotationChangeSystems;
    uint64_t scaleChangeSystems;
    uint64_t* systemChanged;
    uint64_t* systemInterested;
    uint64_t combinedSystemInterest;
    uint32_t* hierarchySystemInterested;
    uint32_t* localTransformTypes;
    int32_t* nextIndices;
    int32_t* prevIndices;
    MemoryLabel memoryLabel;
    // Position in the list of live storages, so that an unregistered dispatcher system's bits can be cleared
    // from every storage before its number is handed out again.
    int32_t liveIndex;

    TransformType CalculateLocalTransformType(int32_t slot) const;
    TransformType UpdateLocalTransformType(int32_t slot);
    // The world type, combined over the slot and all its ancestors.
    TransformType CalculateTransformType(int32_t slot) const;
    // Copies the values unchanged (no normalisation) and updates the slot's type; marks nothing.
    void SetLocalTRS(int32_t slot, const float position[4], const Quaternionf& rotation, const float scale[4]);

    // selfMask on the slot, subtreeMask on the slot and its whole subtree, each restricted to the interest.
    void MarkChanged(int32_t slot, uint64_t selfMask, uint64_t subtreeMask);
    // Sets (whatever the interest) or clears mask bits of the slot's systemChanged.
    void SetSystemChanged(int32_t slot, uint64_t mask, bool changed);

    void SetHierarchySystemInterested(int32_t slot, int32_t system, bool interested);
    bool GetHierarchySystemInterested(int32_t slot, int32_t system) const
    {
        return (hierarchySystemInterested[slot] & (1u << system)) != 0;
    }

    // Chain operations; slots and runs passed in must satisfy the storage invariants.
    void LinkRunAfter(int32_t after, int32_t first, int32_t last);
    void UnlinkRun(int32_t first, int32_t last);
    void TakeFreeRun(int32_t last);
    void ReleaseRun(int32_t first, int32_t last);
    void AddDeepChildCount(int32_t slot, int32_t delta);
    void ReleaseSlotIds(int32_t slot);

    // The slot of the last member of the slot's subtree on the used chain.
    int32_t GetLastDescendantSlot(int32_t slot) const;
    int32_t GetUsedCount() const { return deepChildCount[0]; }

    void CopySubtreeToFreeSlots(int32_t sourceSlot, TransformHierarchy& destination, int32_t& first,
                                int32_t& last) const;
    void CopySubtreeToFresh(int32_t sourceSlot, TransformHierarchy& destination) const;
};

// A new storage with every slot free (capacity at least 1).
TransformHierarchy* CreateTransformHierarchy(int32_t capacity, MemoryLabel label);
// Nothing for null; otherwise syncs the fence, leaves the change queue and frees the block.
void DestroyTransformHierarchy(TransformHierarchy* hierarchy);

// A copy of the source's whole tree for cloning: its used slots, in chain order, go to slots 0, 1, 2 ... of a new
// storage of the given capacity (at least the used count), with `parentIndices` translated. slotRemap (source
// capacity entries) receives, for each used source slot, its slot in the copy (-1 for free slots). The copy's
// `transforms` still name the source transforms until the caller points them at the clones and rebinds them
// (RebindClonedSlots). Null when the allocation fails.
TransformHierarchy* CloneTransformHierarchy(const TransformHierarchy& source, int32_t capacity, MemoryLabel label,
                                            int32_t* slotRemap);

// Every live storage (main thread), for clean-ups that must reach all of them.
int32_t GetLiveTransformHierarchyCount();
TransformHierarchy* GetLiveTransformHierarchy(int32_t index);

// The process-wide pool of slot ids (released ids are reused newest first).
int32_t AcquireTransformSlotId();
void ReleaseTransformSlotId(int32_t id);
int32_t GetReleasedTransformSlotIdCount();

inline void SyncTransformHierarchyFence(TransformHierarchy& hierarchy)
{
    if (hierarchy.fence.IsSet())
        SyncFence(hierarchy.fence);
}
