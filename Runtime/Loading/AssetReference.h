// `AssetReference`: a handle that keeps an asset loaded through unused-asset unloading for as long as it lives.
// Every live handle counts once for its InstanceID in the process-wide `AssetReferenceStorage`, and the
// unloading marks every counted id reachable. Main thread only.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/HashMap.h"

struct UnloadMarkingState;

class AssetReference
{
public:
    AssetReference() = default;
    explicit AssetReference(InstanceID id);
    AssetReference(const AssetReference& other);
    AssetReference& operator=(const AssetReference& other);
    ~AssetReference();

    InstanceID GetInstanceID() const { return m_InstanceID; }

private:
    InstanceID m_InstanceID = 0;
};

class AssetReferenceStorage
{
public:
    // Runtime initialisation: creates the empty map and registers MarkRoots with the unused-asset unloading.
    static void Initialize();
    // Runtime clean-up: removes the callback and frees the map.
    static void Cleanup();
    static void MarkRoots(const void* map, UnloadMarkingState& state);
    static void Add(InstanceID id);
    static void Remove(InstanceID id);
    // 0 when the id is not held.
    static int32_t GetCount(InstanceID id);
};
