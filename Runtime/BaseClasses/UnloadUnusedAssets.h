// Unloading unused assets: a mark over every live object from the roots (components of scenes, managers,
// objects kept loaded, what subsystems and managed code still reference) followed by the deletion of what stayed
// unmarked, with two console lines on what was unloaded and how long each phase took.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"

struct ManagedObject;

extern const char* const kUnloadCausedLoadsMessage;
extern const char* const kUnloadedAssetsFormat;     // "\nUnloading %d unused Assets to reduce memory usage. ..."
extern const char* const kUnloadTimingsFormat;      // "Total: %f ms (FindLiveObjects: %f ms ...)\n\n"
extern const char* const kCalculateAllObjectReferencesMessage;

// One candidate: the object and a word of its runtime type index (29 bits) and three flags.
struct UnloadObjectEntry
{
    static constexpr uint32_t kTypeIndexMask = (1u << 29) - 1;
    static constexpr uint32_t kMarked = 1u << 29;
    static constexpr uint32_t kPersistent = 1u << 30;
    static constexpr uint32_t kKeepLoaded = 1u << 31;

    Object* object;
    uint32_t bits;
};

struct UnloadCollectorState
{
    explicit UnloadCollectorState(bool includeManaged);

    dynamic_array<UnloadObjectEntry> objects;
    dynamic_array<int32_t> roots;
    std::atomic<int32_t> rootsRemaining{0};
    HashMap<int32_t, int32_t> idToIndex;
    int32_t objectCountAtStart = 0;
    bool includeManagedReferences;
};

struct UnloadMarkingState;

class UnloadMarkingFunctor : public PPtrRemapFunctor
{
public:
    explicit UnloadMarkingFunctor(UnloadMarkingState& state) : m_State(state) {}
    // Marks and hands the id back unchanged: a walk never rewrites a reference.
    InstanceID Remap(InstanceID id, uint32_t metaFlags) override;

private:
    UnloadMarkingState& m_State;
};

struct UnloadMarkingState
{
    explicit UnloadMarkingState(UnloadCollectorState& collector);

    int32_t livenessHandle = 0;
    UnloadCollectorState* collector;
    dynamic_array<int32_t> workStack;
    PPtrRemapSerializer serializer;
    UnloadMarkingFunctor functor;
};

void UnloadUnusedAssets(bool includeManagedReferences);
void MarkInstanceIDReachable(InstanceID id, UnloadMarkingState& state);
void MarkInstanceIDAsRoot(InstanceID id, UnloadCollectorState& collector);
void MarkObjectReachable(Object& object, UnloadMarkingState& state);
void MarkObjectReachable(Object* object, UnloadMarkingState& state);
void MarkObjectReferences(UnloadMarkingState& state, int32_t index);
void MarkManagedObjectsReachable(ManagedObject** objects, int32_t count, void* state);
void CalculateAllObjectReferences();
