// `TransformChangeDispatch`: tells registered systems (up to 64, one bit each) which transforms changed since
// they last asked. Setters mark per-slot change masks and queue their storage here; a system's request walks
// the queued storages in parallel jobs and hands the changed transforms to its callback in batches of 32.
#pragma once

#include <cstdint>

#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Transform/TransformHierarchy.h"

class Type;

enum TransformChangeKind : uint32_t
{
    kTransformChangePosition = 1,
    kTransformChangeRotation = 2,
    kTransformChangeScale = 4,
    kTransformChangeRenderer = 8,
    kTransformChangeParent = 16,
    kTransformChangeSiblingOrder = 32,
    kTransformChangeAnimated = 64,
    kTransformChangeSelf = 128,
    kTransformChangeReserved = 256
};

// Entry i of changedSystems is the subset of the requested systems that changed for transforms[i]; count 1..32.
typedef void (*TransformChangeCallback)(void* userData, int jobIndex, const TransformAccess* transforms,
                                        const uint64_t* changedSystems, int count);
typedef void (*TransformChangeCleanupCallback)(void* userData);

// Reported when every system number is taken (with the limit for %d).
extern const char* const kTransformChangeDispatchTooManySystemsFormat;

class TransformChangeDispatch
{
public:
    static constexpr int kMaxSystems = 64;
    static constexpr int kChangeKindCount = 9;
    static constexpr int kMaxJobs = 16;
    static constexpr int kBatchSize = 32;

    TransformChangeDispatch();
    ~TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    // Creation and destruction of the single instance (runtime initialisation, order -2).
    static void InitializeClass(void* userData = nullptr);
    static void CleanupClass(void* userData = nullptr);

    // Registration (main thread).
    int32_t RegisterSystem(uint32_t kinds);
    int32_t RegisterSystemForComponentType(const Type* componentClass, uint32_t kinds);
    // Sets *system to -1; nothing for -1. The system's bits are cleared from every live storage, so a later
    // registration that reuses the number starts clean.
    void UnregisterSystem(int32_t* system);
    uint64_t GetSystemMaskForChangeKinds(uint32_t kinds) const;
    void CopyKindMasksTo(TransformHierarchy& hierarchy) const;

    // Per-transform interest (the caller has synced the storage's fence).
    bool GetSystemInterested(const TransformHierarchy& hierarchy, int32_t slot, int32_t system) const;
    void SetSystemInterested(TransformHierarchy& hierarchy, int32_t slot, int32_t system, bool interested);
    void AddComponentTypeInterest(TransformHierarchy& hierarchy, int32_t slot, const Type* componentClass);
    void RecalculateComponentTypeInterest(TransformHierarchy& hierarchy, int32_t slot,
                                          const Type* removedClass = nullptr);

    // Queuing (main thread).
    void QueueHierarchy(const TransformAccess& access) { QueueHierarchyStorage(access.hierarchy); }
    void QueueHierarchyStorage(TransformHierarchy* hierarchy);
    void QueueHierarchiesWithFence(const JobFence& fence, TransformHierarchy* const* hierarchies, int count);
    void RemoveHierarchy(TransformHierarchy& hierarchy);

    // Consuming changes (main thread; callbacks run on job threads).
    void ProcessChangedTransforms(uint64_t systems, TransformChangeCallback callback, void* userData,
                                  TransformChangeCleanupCallback cleanup = nullptr);
    bool HasChanges(uint64_t systems);
    int GetChangedTransforms(int32_t system, dynamic_array<TransformAccess>& out);
    int GetChangedTransformsAndMasks(uint64_t systems, dynamic_array<TransformAccess>& out,
                                     dynamic_array<uint64_t>& outMasks);
    bool HasQueuedChangesFor(uint64_t systems) const;
    // Syncs the fences of the queued storages that may hold changes for the systems, then counts their used
    // slots: no processing of those systems can deliver more.
    int CountChangedTransformsUpperBound(uint64_t systems);
    void SyncAllQueuedFences();
    // The slot and each ancestor gain mask restricted to their interest.
    static void MarkSelfAndParents(TransformHierarchy& hierarchy, int32_t slot, uint64_t mask);

    uint64_t GetDirtySystems() const { return m_DirtySystems; }
    uint64_t GetRegisteredSystems() const { return m_RegisteredSystems; }
    uint64_t GetComponentTypeSystems() const { return m_ComponentTypeSystems; }
    uint64_t GetFlagOnlySystems() const { return m_FlagOnlySystems; }
    void SetFlagOnlySystems(uint64_t systems) { m_FlagOnlySystems = systems; }
    int GetQueuedHierarchyCount() const { return static_cast<int>(m_PendingHierarchies.size()); }
    TransformHierarchy* GetQueuedHierarchy(int index) const { return m_PendingHierarchies[static_cast<size_t>(index)]; }
    // The mask recorded for a component class's runtime type index; 0 when none.
    uint64_t GetComponentTypeInterestMask(uint32_t typeIndex);

private:
    struct JobData;
    static void ProcessJob(void* userData);

    uint64_t m_DirtySystems = 0;
    dynamic_array<TransformHierarchy*> m_PendingHierarchies{kMemDynamicArray};
    uint64_t m_KindSystems[kChangeKindCount] = {};
    uint64_t m_RegisteredSystems = 0;
    uint64_t m_ComponentTypeSystems = 0;
    HashMap<int32_t, uint64_t> m_ComponentTypeInterest{kMemHashMap};
    uint64_t m_FlagOnlySystems = 0;
};

// The single instance; the pointer form answers null before its creation and after its destruction.
TransformChangeDispatch* GetTransformChangeDispatchPtr();
inline TransformChangeDispatch& GetTransformChangeDispatch()
{
    return *GetTransformChangeDispatchPtr();
}
