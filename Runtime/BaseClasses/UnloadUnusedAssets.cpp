#include "Runtime/BaseClasses/UnloadUnusedAssets.h"

#include <chrono>

#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourDisableMessages.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Transform/Transform.h"

const char* const kUnloadCausedLoadsMessage =
    "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.";
const char* const kUnloadedAssetsFormat =
    "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n";
const char* const kUnloadTimingsFormat =
    "Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n";
const char* const kCalculateAllObjectReferencesMessage =
    "Internal: CalculateAllObjectReferences is not implemented when memory profiler is disabled. Enable memory "
    "profiler for the build";

namespace
{
enum : uint32_t
{
    kUnloadSerializeFlags = 0x2002000
};

bool HasNoReferences(uint32_t bits)
{
    return g_NoReferencesAttributeBitSet.Test(bits & UnloadObjectEntry::kTypeIndexMask);
}

// The marking rule shared by every entry point: false when there is nothing to visit afterwards.
bool MarkCandidate(InstanceID id, UnloadCollectorState& collector, int32_t& index)
{
    if (id == 0)
        return false;
    auto found = collector.idToIndex.find(id);
    if (found == collector.idToIndex.end())
        return false;
    UnloadObjectEntry& entry = collector.objects[size_t(found->second)];
    if ((entry.bits & UnloadObjectEntry::kMarked) != 0)
        return false;
    entry.bits |= UnloadObjectEntry::kMarked;
    if (HasNoReferences(entry.bits))
        return false;
    index = found->second;
    return true;
}

int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ToMilliseconds(int64_t microseconds)
{
    return static_cast<double>(microseconds) * 1000.0 * 1e-9 * 1000.0;
}

void VisitManagedRoot(ManagedObject* root, void* userData)
{
    UnloadMarkingState& state = *static_cast<UnloadMarkingState*>(userData);
    if (const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices())
        runtime->livenessFromRoot(root, state.livenessHandle);
}

void MarkGameObjectComponents(GameObject& go, UnloadMarkingState& state)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
        MarkObjectReachable(go.GetComponentPtrAtIndex(i), state);
}

void MarkComponentGameObject(Component& component, UnloadMarkingState& state)
{
    MarkObjectReachable(component.GetGameObjectPtr(), state);
}

void DrainWorkStack(UnloadMarkingState& state)
{
    while (!state.workStack.empty())
    {
        const int32_t index = state.workStack.back();
        state.workStack.pop_back();
        MarkObjectReferences(state, index);
    }
}

void NotifyAfterMarking(void*) {}
void NotifyBeforeMarking(void*) {}
} // namespace

UnloadCollectorState::UnloadCollectorState(bool includeManaged)
    : objects(kMemTempAlloc), roots(kMemTempAlloc), idToIndex(kMemTempAlloc), includeManagedReferences(includeManaged)
{
}

UnloadMarkingState::UnloadMarkingState(UnloadCollectorState& owner)
    : collector(&owner), workStack(kMemTempAlloc), serializer(kUnloadSerializeFlags, false), functor(*this)
{
    serializer.SetFunctor(&functor);
    workStack.reserve(owner.objects.size());
}

InstanceID UnloadMarkingFunctor::Remap(InstanceID id, uint32_t)
{
    MarkInstanceIDReachable(id, m_State);
    return id;
}

void MarkInstanceIDReachable(InstanceID id, UnloadMarkingState& state)
{
    int32_t index = -1;
    if (MarkCandidate(id, *state.collector, index))
        state.workStack.push_back(index);
}

void MarkInstanceIDAsRoot(InstanceID id, UnloadCollectorState& collector)
{
    int32_t index = -1;
    if (MarkCandidate(id, collector, index))
        collector.roots.push_back(index);
}

void MarkObjectReachable(Object& object, UnloadMarkingState& state)
{
    MarkInstanceIDReachable(object.GetInstanceID(), state);
}

void MarkObjectReachable(Object* object, UnloadMarkingState& state)
{
    if (object != nullptr)
        MarkInstanceIDReachable(object->GetInstanceID(), state);
}

void MarkManagedObjectsReachable(ManagedObject** objects, int32_t count, void* userData)
{
    UnloadMarkingState& state = *static_cast<UnloadMarkingState*>(userData);
    const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices();
    if (runtime == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        MarkInstanceIDReachable(runtime->getManagedObjectInstanceID(objects[i]), state);
}

// The common classes are visited by fixed code; every other class walks its references through its own
// serialization. Classes compare exactly: a derived class takes the general path.
void MarkObjectReferences(UnloadMarkingState& state, int32_t index)
{
    const UnloadObjectEntry& entry = state.collector->objects[size_t(index)];
    Object& object = *entry.object;
    const Type* type = object.GetType();
    const bool persistent = (entry.bits & UnloadObjectEntry::kPersistent) != 0;
    if (type == GameObject::GetClassType())
    {
        if (persistent)
            MarkGameObjectComponents(static_cast<GameObject&>(object), state);
        return;
    }
    if (type == Transform::GetClassType())
    {
        Transform& transform = static_cast<Transform&>(object);
        if (persistent)
            MarkComponentGameObject(transform, state);
        for (int i = 0; i < transform.GetChildCount(); ++i)
            MarkObjectReachable(transform.GetChild(i), state);
        MarkObjectReachable(transform.GetParent(), state);
        return;
    }
    if (type == MonoBehaviour::GetClassType() && state.collector->includeManagedReferences)
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        if (persistent)
            MarkComponentGameObject(behaviour, state);
        MarkInstanceIDReachable(behaviour.GetScriptInstanceID(), state);
        if (const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices())
            runtime->forEachBehaviourManagedRoot(&behaviour, &VisitManagedRoot, &state);
        return;
    }
    object.VirtualSerialize(state.serializer);
}

void CalculateAllObjectReferences()
{
    ErrorString(kCalculateAllObjectReferencesMessage);
}

void UnloadUnusedAssets(bool includeManagedReferences)
{
    const int64_t start = NowMicroseconds();
    HashMap<int32_t, Object*>& map = GetInstanceIDToObjectMap();
    UnloadCollectorState collector(includeManagedReferences);
    const ScriptingRuntimeServices* runtime = includeManagedReferences ? GetScriptingRuntimeServices() : nullptr;

    // FindLiveObjects.
    collector.objectCountAtStart = static_cast<int32_t>(map.size());
    collector.objects.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
    {
        Object* object = it->second;
        if (object == nullptr)
            continue;
        uint32_t bits = object->GetCachedTypeIndex() & UnloadObjectEntry::kTypeIndexMask;
        if (object->IsPersistent())
            bits |= UnloadObjectEntry::kPersistent;
        if ((object->GetHideFlags() & 32) != 0)
            bits |= UnloadObjectEntry::kKeepLoaded;
        collector.objects.push_back({object, bits});
    }
    collector.roots.reserve(collector.objects.size());
    AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface();
    for (size_t j = 0; j < collector.objects.size();)
    {
        UnloadObjectEntry& entry = collector.objects[j];
        const Type* type = entry.object->GetType();
        bool root = false;
        bool remove = false;
        if ((entry.bits & UnloadObjectEntry::kPersistent) == 0)
        {
            if (type == GameObject::GetClassType() || type == Transform::GetClassType())
                remove = true;
            else if (type == MonoBehaviour::GetClassType())
                root = static_cast<MonoBehaviour*>(entry.object)->GetGameObjectPtr() != nullptr;
            else if (entry.object->IsDerivedFrom(Component::GetClassType()))
                root = true;
        }
        if (!remove && !root && bundles != nullptr && bundles->IsAssetBundleType(type))
            remove = true;
        if (!remove && !root && (entry.bits & UnloadObjectEntry::kKeepLoaded) != 0)
            root = true;
        if (remove)
        {
            entry = collector.objects.back();
            collector.objects.pop_back();
            continue;
        }
        if (root)
        {
            entry.bits |= UnloadObjectEntry::kMarked;
            if (!HasNoReferences(entry.bits))
                collector.roots.push_back(static_cast<int32_t>(j));
        }
        ++j;
    }
    const int64_t afterFind = NowMicroseconds();

    // CreateObjectMapping: sized once, so marking never grows it; roots stay out, so marking one again finds
    // nothing.
    collector.idToIndex.reserve(static_cast<uint32_t>(collector.objects.size()));
    for (size_t j = 0; j < collector.objects.size(); ++j)
    {
        if ((collector.objects[j].bits & UnloadObjectEntry::kMarked) == 0)
            collector.idToIndex[collector.objects[j].object->GetInstanceID()] = static_cast<int32_t>(j);
    }
    const int64_t afterMapping = NowMicroseconds();

    // MarkObjects.
    for (int slot = 0; slot < kFirstLevelGameManagerSlot; ++slot)
    {
        if (Object* manager = GetGameManagerByIndex(slot))
            MarkInstanceIDAsRoot(manager->GetInstanceID(), collector);
    }
    if (bundles != nullptr)
    {
        dynamic_array<InstanceID> held(kMemTempAlloc);
        bundles->CollectObjectsHeldByRequests(held);
        for (InstanceID id : held)
            MarkInstanceIDAsRoot(id, collector);
    }
    {
        UnloadMarkingState state(collector);
        if (runtime != nullptr)
            state.livenessHandle = runtime->livenessBegin(
                runtime->getEngineObjectClass(), static_cast<int32_t>(collector.objects.size()),
                &MarkManagedObjectsReachable, &state, &NotifyAfterMarking, &NotifyBeforeMarking);
        collector.rootsRemaining.store(static_cast<int32_t>(collector.roots.size()));
        GetEngineCallbacks().unusedAssetsUnload.Invoke(state);
        if (runtime != nullptr)
            runtime->livenessFromStatics(state.livenessHandle);
        for (;;)
        {
            const int32_t next = collector.rootsRemaining.fetch_sub(1) - 1;
            if (next >= 0)
            {
                MarkObjectReferences(state, collector.roots[size_t(next)]);
                DrainWorkStack(state);
                continue;
            }
            if (state.workStack.empty())
                break;
            DrainWorkStack(state);
        }
        if (runtime != nullptr)
            runtime->livenessEnd(state.livenessHandle);
    }
    const int64_t afterMark = NowMicroseconds();

    if (static_cast<int32_t>(map.size()) != collector.objectCountAtStart)
        ErrorString(kUnloadCausedLoadsMessage);
    const int64_t beforeDelete = NowMicroseconds();

    // DeleteObjects: behaviours hear of their end before any object of the run is deleted.
    dynamic_array<InstanceID> unload(kMemTempAlloc);
    dynamic_array<InstanceID> behaviours(kMemTempAlloc);
    for (const UnloadObjectEntry& entry : collector.objects)
    {
        if ((entry.bits & UnloadObjectEntry::kMarked) != 0)
            continue;
        unload.push_back(entry.object->GetInstanceID());
        if (entry.object->GetType() == MonoBehaviour::GetClassType())
            behaviours.push_back(entry.object->GetInstanceID());
    }
    for (InstanceID id : behaviours)
    {
        if (Object* object = FindInstanceIDInObjectMap(id))
            InvokeDisableMessages(*static_cast<MonoBehaviour*>(object));
    }
    DeleteObjectsByInstanceID(unload.data(), static_cast<int>(unload.size()));
    const int64_t end = NowMicroseconds();

    const int32_t now = static_cast<int32_t>(map.size());
    ConsolePrintf(kUnloadedAssetsFormat, collector.objectCountAtStart - now, now);
    ConsolePrintf(kUnloadTimingsFormat, ToMilliseconds(end - start), ToMilliseconds(afterFind - start),
                  ToMilliseconds(afterMapping - afterFind), ToMilliseconds(afterMark - afterMapping),
                  ToMilliseconds(end - beforeDelete));
}
