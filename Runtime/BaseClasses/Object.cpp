// The object base, the object tables, production by class and the deletion paths.
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Containers/RadixSort.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/Mutex.h"

Type Object::ms_Type;

namespace
{
typedef HashMap<int32_t, Object*> ObjectMap;

// Constructed before main by this file's static initialiser; recursive.
Mutex g_ObjectMapMutex;
std::atomic<int32_t> g_InstanceIDCounter{-10};
uint32_t g_ExecutionRestrictions = 0;

ObjectMap* g_InstanceIDToObject = nullptr;
// One set per runtime type index, keyed by instance id (an object sits in the set of its exact class only).
ObjectMap* g_ObjectsByType = nullptr;

// The map starts at 262144 buckets (room for 174762 objects before it first doubles).
constexpr uint32_t kInitialObjectMapBuckets = 262144;



ObjectMap& EmptyObjectMap()
{
    static ObjectMap s_Empty(kMemBaseObject);
    return s_Empty;
}

void InitializeTypeRegistryCallback(void*)
{
    InitializeTypeRegistry();
}

void CleanupTypeRegistryCallback(void*)
{
    CleanupTypeRegistry();
}

RegisterRuntimeInitializeAndCleanup s_TypeRegistryRegistration(&InitializeTypeRegistryCallback,
                                                               &CleanupTypeRegistryCallback, -1);

void EraseFromTypeSet(Object* object)
{
    const uint32_t index = object->GetCachedTypeIndex();
    if (g_ObjectsByType == nullptr || index >= kMaxRuntimeTypeCount)
        return;
    ObjectMap& set = g_ObjectsByType[index];
    auto found = set.find(object->GetInstanceID());
    if (found != set.end() && found->second == object)
        set.erase(found);
}

Object* ProbeLive(InstanceID id)
{
    return g_InstanceIDToObject != nullptr ? FindInstanceIDInObjectMap(id) : nullptr;
}
}

void InitializeTypeRegistry()
{
    TypeRegistry::Create();
    if (g_InstanceIDToObject == nullptr)
    {
        g_InstanceIDToObject = TOLVO_NEW(ObjectMap, kMemBaseObject)(kMemBaseObject);
        while (g_InstanceIDToObject->bucket_count() < kInitialObjectMapBuckets)
            g_InstanceIDToObject->Grow();
        g_ObjectsByType = static_cast<ObjectMap*>(
            MallocWithLabel(sizeof(ObjectMap) * kMaxRuntimeTypeCount, alignof(ObjectMap), kMemBaseObject,
                            kAllocateOptionNone, __FILE__, __LINE__));
        for (uint32_t i = 0; i < kMaxRuntimeTypeCount; ++i)
            new (&g_ObjectsByType[i]) ObjectMap(kMemBaseObject);
    }
    Object::RegisterClass();
}

void CleanupTypeRegistry()
{
    if (g_ObjectsByType != nullptr)
    {
        for (uint32_t i = 0; i < kMaxRuntimeTypeCount; ++i)
            g_ObjectsByType[i].~ObjectMap();
        FreeWithLabel(g_ObjectsByType, kMemBaseObject);
        g_ObjectsByType = nullptr;
    }
    TOLVO_DELETE(g_InstanceIDToObject, kMemBaseObject);
    g_InstanceIDToObject = nullptr;
    TypeRegistry::Destroy();
}

bool IsTypeRegistryInitialized()
{
    return g_InstanceIDToObject != nullptr;
}

HashMap<int32_t, Object*>& GetInstanceIDToObjectMap()
{
    return g_InstanceIDToObject != nullptr ? *g_InstanceIDToObject : EmptyObjectMap();
}

void LockObjectMap()
{
    g_ObjectMapMutex.Lock();
}

void UnlockObjectMap()
{
    g_ObjectMapMutex.Unlock();
}

// ---------------------------------------------------------------------------------------------------------------
// Object

Object::Object(MemoryLabel label, ObjectCreationMode)
    : m_InstanceID(0),
      m_Flags((static_cast<uint32_t>(label) & ((1u << kMemoryLabelBits) - 1)) | (kUncachedTypeIndex << kTypeIndexShift)),
      m_EventList(nullptr)
{
}

Object::~Object() = default;

void Object::RegisterClass()
{
    TypeRegistrationInfo info;
    info.type = &ms_Type;
    info.className = "Object";
    info.classNamespace = "";
    info.module = "Core";
    info.classID = 0;
    info.size = static_cast<int32_t>(sizeof(Object));
    info.isAbstract = true;
    RegisterType(info);
}

void Object::SetHideFlags(int flags)
{
    m_Flags = (m_Flags & ~(kHideFlagsMask << kHideFlagsShift)) |
              ((static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetManagedWrapper(ManagedObject* wrapper)
{
    if (wrapper != nullptr)
    {
        ManagedGCHandle::AcquireStrong(m_ManagedWrapper, wrapper);
        return;
    }
    if (m_ManagedWrapper.HasTarget())
    {
        // Scripts that still hold the wrapper must see a destroyed object, never this freed one.
        const ScriptingRuntimeServices* services = GetScriptingRuntimeServices();
        if (services != nullptr && services->clearWrapperCachedPtr != nullptr)
            services->clearWrapperCachedPtr(m_ManagedWrapper.GetTarget());
        ManagedGCHandle::Release(m_ManagedWrapper);
    }
}

int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    // Taken from the class itself (after the virtual-table pointer: 8 on x86_64, never the 32-bit 4). Object is
    // not standard-layout, but the offset of a member of a class without virtual bases is fixed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    return static_cast<int32_t>(offsetof(Object, m_InstanceID));
#pragma GCC diagnostic pop
}

InstanceID Object::NextInstanceID()
{
    return g_InstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2;
}

Object* Object::AssignNewInstanceID(Object* object)
{
    Mutex::AutoLock lock(g_ObjectMapMutex);
    object->m_InstanceID = NextInstanceID();
    CacheRuntimeTypeIndex(object);
    RegisterInstanceID(object);
    return object;
}

void Object::CacheRuntimeTypeIndex(Object* object)
{
    const uint32_t index = object->GetType()->GetRuntimeTypeIndex();
    object->SetCachedTypeIndex(index < kMaxRuntimeTypeCount ? index : kUncachedTypeIndex);
}

void Object::RegisterInstanceID(Object* object)
{
    if (g_InstanceIDToObject == nullptr)
        return;
    auto inserted = g_InstanceIDToObject->insert(object->m_InstanceID);
    if (!inserted.second)
        return; // the first object registered under an id keeps it
    inserted.first->second = object;
    const uint32_t index = object->GetCachedTypeIndex();
    if (index < kMaxRuntimeTypeCount)
    {
        auto slot = g_ObjectsByType[index].insert(object->m_InstanceID);
        if (slot.second)
            slot.first->second = object;
    }
}

void Object::PrefetchRegistration(InstanceID id, const Type* type)
{
    if (g_InstanceIDToObject == nullptr)
        return;
    g_InstanceIDToObject->prefetch(id);
    const uint32_t index = type != nullptr ? type->GetRuntimeTypeIndex() : kUncachedTypeIndex;
    if (index < kMaxRuntimeTypeCount)
        g_ObjectsByType[index].prefetch(id);
}

void Object::CacheTypesAndRegister(Object* const* objects, uint32_t count)
{
    // Small batches: one by one, fetching the buckets a few objects ahead.
    constexpr uint32_t kSortedBatchMinimum = 4096;
    if (g_InstanceIDToObject == nullptr || count < kSortedBatchMinimum)
    {
        constexpr uint32_t kPrefetchDistance = 8;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (i + kPrefetchDistance < count)
                PrefetchRegistration(objects[i + kPrefetchDistance]->m_InstanceID,
                                     objects[i + kPrefetchDistance]->GetType());
            CacheTypeAndRegister(objects[i]);
        }
        return;
    }
    // Large ones would miss the cache on every bucket, of tables far larger than it: the tables are grown first
    // to what the batch makes them, then filled in bucket order. The objects are read once, in their order.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    dynamic_array<uint16_t> typeIndices(kMemTempAlloc);
    dynamic_array<uint64_t> order(kMemTempAlloc);
    dynamic_array<uint64_t> scratch(kMemTempAlloc);
    ids.resize_uninitialized(count);
    typeIndices.resize_uninitialized(count);
    order.resize_uninitialized(count);
    scratch.resize_uninitialized(count);
    uint32_t perType[kMaxRuntimeTypeCount] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        CacheRuntimeTypeIndex(objects[i]);
        const uint32_t index = objects[i]->GetCachedTypeIndex();
        ids[i] = objects[i]->m_InstanceID;
        typeIndices[i] = static_cast<uint16_t>(index < kMaxRuntimeTypeCount ? index : kMaxRuntimeTypeCount);
        if (index < kMaxRuntimeTypeCount)
            ++perType[index];
    }
    g_InstanceIDToObject->reserve_free(count);
    for (uint32_t index = 0; index < kMaxRuntimeTypeCount; ++index)
    {
        if (perType[index] != 0)
            g_ObjectsByType[index].reserve_free(perType[index]);
    }
    for (uint32_t i = 0; i < count; ++i)
        order[i] = MakeRadixSortEntry(g_InstanceIDToObject->home_bucket(ids[i]), i);
    RadixSortByUpperKey(order.data(), scratch.data(), count);
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint32_t i = static_cast<uint32_t>(order[k]);
        auto inserted = g_InstanceIDToObject->insert(ids[i]);
        if (!inserted.second)
            continue; // the first object registered under an id keeps it
        inserted.first->second = objects[i];
        if (typeIndices[i] < kMaxRuntimeTypeCount)
        {
            auto slot = g_ObjectsByType[typeIndices[i]].insert(ids[i]);
            if (slot.second)
                slot.first->second = objects[i];
        }
    }
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    Mutex::AutoLock lock(g_ObjectMapMutex);
    RegisterInstanceID(object);
}

void Object::CacheTypeAndRegister(Object* object)
{
    CacheRuntimeTypeIndex(object);
    RegisterInstanceID(object);
}

void Object::UnregisterInstanceID(Object* object)
{
    if (object->m_EventList != nullptr)
    {
        object->InvokeEvent(kObjectEventWillBeDestroyed);
        GetEventManager().RemoveAllEvents(object->m_EventList);
        object->m_EventList = nullptr;
    }
    if (g_InstanceIDToObject != nullptr)
    {
        // Only this object's own entry leaves the map: an object that never got its id into the map (a
        // duplicate) must not take the registered object's entry with it.
        auto found = g_InstanceIDToObject->find(object->m_InstanceID);
        if (found != g_InstanceIDToObject->end() && found->second == object)
            g_InstanceIDToObject->erase(found);
    }
    EraseFromTypeSet(object);
    object->CleanupBeforeDestroy();
    object->m_InstanceID = 0;
    if (HasGameManagerAtIndex(kMonoManagerSlot) && object->m_ManagedWrapper.HasTarget())
        object->SetManagedWrapper(nullptr);
}

void Object::SetIsPersistent(Object* object, bool persistent)
{
    if (persistent)
        object->m_Flags |= kPersistentBit;
    else
        object->m_Flags &= ~kPersistentBit;
}

// Events --------------------------------------------------------------------------------------------------------

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    m_EventList = GetEventManager().AddEvent(callback, userData, m_EventList);
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    m_EventList = GetEventManager().RemoveEvent(m_EventList, callback, userData);
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    return EventManager::HasEvent(m_EventList, callback, userData);
}

void Object::InvokeEvent(int eventType)
{
    if (m_EventList != nullptr)
        GetEventManager().InvokeEvent(m_EventList, this, eventType);
}

// Enumeration ---------------------------------------------------------------------------------------------------

namespace
{
// Calls visit(typeIndex, objects) with the object map of type and of each type derived from it, in the order
// FindAllDerivedTypes lists them. The maps must exist.
template <class Visit>
void ForEachObjectMapDerivedFrom(const Type* type, const Visit& visit)
{
    dynamic_array<const Type*> types(kMemTempAlloc);
    ::FindAllDerivedTypes(type, types, false);
    for (const Type* t : types)
    {
        const uint32_t index = t->GetRuntimeTypeIndex();
        visit(index, g_ObjectsByType[index]);
    }
}
} // namespace

void Object::FindObjectsOfType(const Type* type, dynamic_array<Object*>& out, bool sortByInstanceID)
{
    if (g_ObjectsByType == nullptr)
        return;
    ForEachObjectMapDerivedFrom(type, [&out](uint32_t, ObjectMap& objects) {
        for (auto& entry : objects)
            out.push_back(entry.second);
    });
    if (sortByInstanceID)
        std::sort(out.begin(), out.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindInstanceIDsOfType(const Type* type, dynamic_array<InstanceID>& out, bool sort)
{
    if (g_ObjectsByType == nullptr)
        return;
    ForEachObjectMapDerivedFrom(type, [&out](uint32_t, ObjectMap& objects) {
        for (auto& entry : objects)
            out.push_back(entry.first);
    });
    if (sort)
        std::sort(out.begin(), out.end());
}

void Object::FindInstanceIDsOfTypes(dynamic_array<InstanceID>& out, const Type* first, ...)
{
    if (g_ObjectsByType == nullptr)
        return;
    bool visited[kMaxRuntimeTypeCount] = {};
    va_list arguments;
    va_start(arguments, first);
    for (const Type* type = first; type != nullptr; type = va_arg(arguments, const Type*))
    {
        ForEachObjectMapDerivedFrom(type, [&out, &visited](uint32_t index, ObjectMap& objects) {
            if (visited[index])
                return;
            visited[index] = true;
            for (auto& entry : objects)
                out.push_back(entry.first);
        });
    }
    va_end(arguments);
}

uint32_t Object::CountObjectsOfExactType(uint32_t typeIndex)
{
    return g_ObjectsByType != nullptr && typeIndex < kMaxRuntimeTypeCount ? g_ObjectsByType[typeIndex].size() : 0;
}

// Production and deletion ---------------------------------------------------------------------------------------

Object* ProduceObject(const Type* expectedBase, const Type* type, InstanceID id, MemoryLabel label,
                      ObjectCreationMode mode)
{
    if (type == nullptr || type->GetFactory() == nullptr)
        return nullptr;
    Object* object = type->GetFactory()(label, mode);
    if (object == nullptr)
        return nullptr;

    if (id != 0)
    {
        object->SetInstanceID(id);
        Object::CacheRuntimeTypeIndex(object);
        if (mode == kCreateObjectDefault)
            Object::RegisterInstanceIDLocked(object);
        else if (mode == kCreateObjectDefaultNoLock)
            Object::RegisterInstanceID(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        object->SetInstanceID(Object::NextInstanceID());
        Object::CacheTypeAndRegister(object);
    }
    else
    {
        Object::AssignNewInstanceID(object);
    }

    if (expectedBase == nullptr || object->IsDerivedFrom(expectedBase))
        return object;

    object->Reset();
    DeleteObject(object);
    return nullptr;
}

void DestroyAndFreeObject(Object* object)
{
    if (object == nullptr)
        return;
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DeleteObjectMapAlreadyLocked(Object* object)
{
    if (object == nullptr)
        return;
    Object::UnregisterInstanceID(object);
    DestroyAndFreeObject(object);
}

void DeleteObjectNotPersistent(Object* object)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(g_ObjectMapMutex);
    DeleteObjectMapAlreadyLocked(object);
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        GetSerializedObjectManager().ForgetInstanceID(object->GetInstanceID(), true);
    DeleteObjectNotPersistent(object);
}

void DeleteObjectByInstanceID(InstanceID id, bool forget)
{
    if (forget)
        GetSerializedObjectManager().ForgetInstanceID(id, false);
    Mutex::AutoLock lock(g_ObjectMapMutex);
    if (Object* object = ProbeLive(id))
        DeleteObjectMapAlreadyLocked(object);
}

void ObjectDeleteBatch::Init(Object** storage, uint32_t requestedCapacity)
{
    objects = storage;
    capacity = std::min(requestedCapacity, static_cast<uint32_t>(kObjectDeleteBatchSize));
    count = 0;
}

void ObjectDeleteBatch::Flush()
{
    // Never past the caller's room, whatever count was set to.
    const uint32_t used = std::min(count, capacity);
    Mutex::AutoLock lock(g_ObjectMapMutex);
    for (uint32_t i = 0; i < used; ++i)
        DeleteObjectMapAlreadyLocked(objects[i]);
}

void DeleteObjectsByInstanceID(const InstanceID* ids, int count)
{
    for (int start = 0; start < count; start += kObjectDeleteBatchSize)
    {
        const int end = std::min(count, start + static_cast<int>(kObjectDeleteBatchSize));
        Mutex::AutoLock lock(g_ObjectMapMutex);
        for (int i = start; i < end; ++i)
        {
            if (Object* object = ProbeLive(ids[i]))
                DeleteObjectMapAlreadyLocked(object);
        }
    }
}

// Lookups -------------------------------------------------------------------------------------------------------

Object* PPtrToObject(InstanceID id)
{
    if (id == 0)
        return nullptr;
    if (Object* object = ProbeLive(id))
        return object;
    return LoadObjectForInstanceID(id);
}

Object* LoadObjectForInstanceID(InstanceID id)
{
    if (id <= 0)
        return nullptr;
    // An object already in memory is the answer; reading it again would make a second object with its id.
    if (Object* object = ProbeLive(id))
        return object;
    return GetSerializedObjectManager().LoadObjectForInstanceID(id);
}

Object* InstanceIDToObjectThreadSafe(InstanceID id, bool noLoad)
{
    if (!noLoad)
        return PPtrToObject(id);
    if (id == 0)
        return nullptr;
    {
        Mutex::AutoLock lock(g_ObjectMapMutex);
        if (Object* object = ProbeLive(id))
            return object;
    }
    return GetSerializedObjectManager().GetLoadedObject(id);
}

Object* DereferenceInstanceID(InstanceID id, bool otherThread)
{
    if (!otherThread)
        return PPtrToObject(id);
    if (id == 0)
        return nullptr;
    return GetSerializedObjectManager().LoadObject(id);
}

bool IsObjectAvailable(InstanceID id)
{
    if (ProbeLive(id) != nullptr)
        return true;
    return GetSerializedObjectManager().IsInstanceIDLoadable(id);
}

void ZeroLoadedInstanceIDs(InstanceID* ids, int count)
{
    if (g_InstanceIDToObject == nullptr)
        return;
    // A whole file's ids in a row: fetch the buckets a few ids ahead.
    constexpr int kPrefetchDistance = 8;
    for (int i = 0; i < count; ++i)
    {
        if (i + kPrefetchDistance < count)
            g_InstanceIDToObject->prefetch(ids[i + kPrefetchDistance]);
        if (g_InstanceIDToObject->find(ids[i]) != g_InstanceIDToObject->end())
            ids[i] = 0;
    }
}

void InstanceIDToSerializedPPtr(InstanceID id, SerializedPPtr& out)
{
    GetSerializedObjectManager().InstanceIDToSerializedPPtr(id, out);
}

void SerializedPPtrToInstanceID(const SerializedPPtr& pptr, InstanceID& out)
{
    GetSerializedObjectManager().SerializedPPtrToInstanceID(pptr, out);
}

uint32_t GetExecutionRestrictions()
{
    return g_ExecutionRestrictions;
}

uint32_t SetExecutionRestrictions(uint32_t restrictions)
{
    const uint32_t previous = g_ExecutionRestrictions;
    g_ExecutionRestrictions = restrictions;
    return previous;
}

// Reference type names ------------------------------------------------------------------------------------------

const char* MakePPtrTypeName(const Type* type)
{
    // Names live for the process in one static pool: a handful of bytes per referenced class.
    static char s_Pool[32768];
    static uint32_t s_Used = 0;
    static Mutex s_Mutex;

    char name[256];
    const int length = std::snprintf(name, sizeof(name), "PPtr<%s>", type->GetName());
    if (length < 0 || static_cast<size_t>(length) >= sizeof(name))
        return "PPtr<Object>";
    if (const char* common = LookupCommonTypeString(name))
        return common;

    s_Mutex.Lock();
    const char* result = nullptr;
    for (uint32_t offset = 0; offset < s_Used && result == nullptr;)
    {
        const char* candidate = s_Pool + offset;
        if (std::strcmp(candidate, name) == 0)
            result = candidate;
        offset += static_cast<uint32_t>(std::strlen(candidate)) + 1;
    }
    if (result == nullptr && s_Used + static_cast<uint32_t>(length) + 1 <= sizeof(s_Pool))
    {
        std::memcpy(s_Pool + s_Used, name, static_cast<size_t>(length) + 1);
        result = s_Pool + s_Used;
        s_Used += static_cast<uint32_t>(length) + 1;
    }
    s_Mutex.Unlock();
    return result != nullptr ? result : "PPtr<Object>";
}

// The field visits of `Object` itself: the root field around no fields.
const char* const kObjectRootFieldName = "Base";

void Object::VirtualSerialize(TypeTreeBuildSerializer& serializer)
{
    SerializeObjectRoot(*this, serializer);
}

void Object::VirtualSerialize(ConvertingReadSerializer& serializer)
{
    SerializeObjectRoot(*this, serializer);
}
