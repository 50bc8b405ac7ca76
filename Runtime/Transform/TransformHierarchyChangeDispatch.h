// `TransformHierarchyChangeDispatch`: tells up to 31 registered systems, synchronously on the main thread, about
// structural changes of transform trees (storage moved, children changed, new parent, about to be destroyed).
// A transform opts in per system through one bit of its slot's hierarchySystemInterested word.
#pragma once

#include <cstdint>

#include "Runtime/Transform/TransformHierarchy.h"

enum TransformHierarchyChangeKind : uint32_t
{
    kHierarchyChangeStorage = 1,
    kHierarchyChangeChildren = 2,
    kHierarchyChangeParent = 4,
    kHierarchyChangeDestroy = 8
};

// The affected transforms that opted in for the system; count is at least 1 and the array lives for the call.
typedef void (*TransformHierarchyChangeCallback)(const TransformAccess* transforms, int count);

// Reported when all 31 system slots are taken.
extern const char* const kTransformHierarchyChangeDispatchTooManySystemsMessage;

class TransformHierarchyChangeDispatch
{
public:
    static constexpr int kMaxSystems = 31;

    static void InitializeClass(void* userData = nullptr);
    static void CleanupClass(void* userData = nullptr);

    int32_t RegisterSystem(uint32_t kinds, TransformHierarchyChangeCallback callback);
    // Sets *system to -1; nothing for -1. The system's bit is cleared from every live storage, so a later
    // registration that reuses the slot does not inherit the old opt-ins.
    void UnregisterSystem(int32_t* system);
    bool IsSystemRegistered(int32_t system) const;
    uint32_t GetUsedSystems() const { return m_UsedSystems; }

    // The caller has synced the storage's fence.
    void DispatchSelfAndParents(TransformHierarchy* hierarchy, int32_t slot, uint32_t kinds);
    void DispatchSelfAndAllChildren(TransformHierarchy* hierarchy, int32_t slot, uint32_t kinds);

private:
    struct System
    {
        uint32_t kinds;
        TransformHierarchyChangeCallback callback;
    };
    uint32_t m_UsedSystems = 0;
    System m_Systems[kMaxSystems] = {};
};

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatchPtr();
inline TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch()
{
    return *GetTransformHierarchyChangeDispatchPtr();
}
