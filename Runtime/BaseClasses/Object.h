// `Object`, the base of every engine object: its identity (`InstanceID`), flags word, event list and managed
// wrapper handle; the id-to-object map and the per-class object sets; production by class and the deletion
// paths. Also the class-declaration macros every engine class uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/Type.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/ManagedGCHandle.h"

// 0 is "no object"; run-time objects get -12, -14, ...; objects of serialized files get positive ids.
typedef int32_t InstanceID;

// A reference as stored in a serialized file.
struct SerializedPPtr
{
    int32_t m_FileID = 0;
    int64_t m_PathID = 0;
};

class BinaryWriteSerializer;
class BinaryReadSerializer;
class PPtrRemapSerializer;
class TypeTreeBuildSerializer;
class ConvertingReadSerializer;
struct EventEntry;
typedef void (*ObjectEventCallback)(void* userData, void* sender, int eventType);

enum ObjectEventType : int32_t
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventWillBeDestroyed = 2,
    kObjectEventAnimator = 3
};

// ExecutionRestrictions bits.
enum : uint32_t
{
    kExecutionRestrictionNoDestroy = 1,
    kExecutionRestrictionNoSendMessage = 4
};

class Object
{
public:
    // The flags word: memory label, hide flags, persistent bit and cached runtime type index.
    static constexpr uint32_t kMemoryLabelBits = 12;
    static constexpr uint32_t kHideFlagsShift = 13;
    static constexpr uint32_t kHideFlagsMask = 0x7F;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kTypeIndexShift = 21;
    static constexpr uint32_t kUncachedTypeIndex = 0x7FF;

    Object(MemoryLabel label, ObjectCreationMode mode);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeFromLoad(int mode) { (void)mode; }
    virtual void PrepareResourceData() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetWithContext() {}
    virtual bool HasScriptInstance() const { return false; }
    virtual const Type* GetType() const { return &ms_Type; }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool SkipsReferenceScan() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetExtraMemorySize() const { return 0; }
    virtual void SetManagedWrapper(ManagedObject* wrapper);
    virtual bool IsScriptComponent() const { return false; }
    // One field visit per back end; classes implement them with TOLVO_IMPLEMENT_VIRTUAL_SERIALIZE.
    virtual void VirtualSerialize(BinaryWriteSerializer& serializer) { (void)serializer; }
    virtual void VirtualSerialize(BinaryReadSerializer& serializer) { (void)serializer; }
    virtual void VirtualSerialize(PPtrRemapSerializer& serializer) { (void)serializer; }
    // The tree and converting visits wrap the fields in the root field "Base" of the class name.
    virtual void VirtualSerialize(TypeTreeBuildSerializer& serializer);
    virtual void UnusedSerializeSlot0() {}
    virtual void VirtualSerialize(ConvertingReadSerializer& serializer);
    virtual void UnusedSerializeSlot1() {}

    // Object has no serialized fields.
    template <class Serializer>
    void Serialize(Serializer&)
    {
    }

    static const Type* GetClassType() { return &ms_Type; }
    static void RegisterClass();

    InstanceID GetInstanceID() const { return m_InstanceID; }
    // For loaders that produce an object under a known id before registering it.
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Flags & ((1u << kMemoryLabelBits) - 1)); }
    int GetHideFlags() const { return static_cast<int>((m_Flags >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    uint32_t GetCachedTypeIndex() const { return m_Flags >> kTypeIndexShift; }
    const Type* GetCachedType() const { return Type::GetTypeByRuntimeTypeIndex(GetCachedTypeIndex()); }
    bool IsDerivedFrom(const Type* base) const { return Type::IsDerivedFrom(GetCachedTypeIndex(), base); }
    template <class T>
    bool Is() const
    {
        return IsDerivedFrom(T::GetClassType());
    }
    const ManagedGCHandle& GetManagedWrapperHandle() const { return m_ManagedWrapper; }
    EventEntry* GetEventList() const { return m_EventList; }

    // Identity and registration.
    static InstanceID NextInstanceID();
    static Object* AssignNewInstanceID(Object* object);
    static void CacheRuntimeTypeIndex(Object* object);
    static void RegisterInstanceID(Object* object);       // caller holds the object-map mutex
    static void RegisterInstanceIDLocked(Object* object); // takes it
    static void CacheTypeAndRegister(Object* object);     // caller holds it
    // A batch of CacheTypeAndRegister under one hold of the mutex (the caller's), in an order that walks the id
    // maps front to back; objects sharing an id keep their order, so the first of them keeps the id.
    static void CacheTypesAndRegister(Object* const* objects, uint32_t count);
    // For batches registered under one hold of the object-map mutex: fetches the buckets an object of this id
    // and class will land in.
    static void PrefetchRegistration(InstanceID id, const Type* type);
    static void UnregisterInstanceID(Object* object);     // caller holds it
    static void SetIsPersistent(Object* object, bool persistent);

    // Events (the list is newest first).
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventType);

    // Live objects of a class and its descendants, in runtime-index then bucket order; main thread only.
    static void FindObjectsOfType(const Type* type, dynamic_array<Object*>& out, bool sortByInstanceID = false);
    static void FindInstanceIDsOfType(const Type* type, dynamic_array<InstanceID>& out, bool sort = false);
    // Null-terminated list of classes; each class is visited once.
    static void FindInstanceIDsOfTypes(dynamic_array<InstanceID>& out, const Type* first, ...);
    static uint32_t CountObjectsOfExactType(uint32_t typeIndex);

    // The byte offset of the id inside a native object, which managed code reads through the native pointer.
    static int32_t GetOffsetOfInstanceIDInCPlusPlusObject();

protected:
    static Type ms_Type;

private:
    friend void DestroyAndFreeObject(Object* object);

    void SetCachedTypeIndex(uint32_t index)
    {
        m_Flags = (m_Flags & ((1u << kTypeIndexShift) - 1)) | (index << kTypeIndexShift);
    }

    InstanceID m_InstanceID;
    uint32_t m_Flags;
    EventEntry* m_EventList;
    ManagedGCHandle m_ManagedWrapper;
};

// The id-to-object map (created by the type registry's initialisation; read without the lock on the main
// thread) and the object-map mutex.
HashMap<int32_t, Object*>& GetInstanceIDToObjectMap();
void LockObjectMap();
void UnlockObjectMap();

struct ObjectMapAutoLock
{
    ObjectMapAutoLock() { LockObjectMap(); }
    ~ObjectMapAutoLock() { UnlockObjectMap(); }
    ObjectMapAutoLock(const ObjectMapAutoLock&) = delete;
    ObjectMapAutoLock& operator=(const ObjectMapAutoLock&) = delete;
};

// The live object of an id without loading, null when absent; an inline probe.
inline Object* FindInstanceIDInObjectMap(InstanceID id)
{
    HashMap<int32_t, Object*>& map = GetInstanceIDToObjectMap();
    auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// Creation by class; null on failure or when the class does not derive from expectedBase.
Object* ProduceObject(const Type* expectedBase, const Type* type, InstanceID id, MemoryLabel label,
                      ObjectCreationMode mode);

// The deletion paths (each does nothing for null).
void DeleteObject(Object* object);
void DeleteObjectNotPersistent(Object* object);
void DeleteObjectMapAlreadyLocked(Object* object);
void DestroyAndFreeObject(Object* object);
void DeleteObjectByInstanceID(InstanceID id, bool forget);
// Deletes in batches of at most 256 per hold of the object-map mutex; ids that resolve to nothing are skipped.
void DeleteObjectsByInstanceID(const InstanceID* ids, int count);
enum : int
{
    kObjectDeleteBatchSize = 256
};

// A group of objects deleted under one hold of the object-map lock. The caller provides room for the capacity
// and fills objects and count; Flush leaves the count for the caller to reset.
struct ObjectDeleteBatch
{
    uint32_t capacity = 0;
    uint32_t count = 0;
    Object** objects = nullptr;

    // capacity := min(requested, 256); count := 0.
    void Init(Object** storage, uint32_t requestedCapacity);
    // Deletes the first count entries in order (null entries are skipped) under one object-map lock.
    void Flush();
};

// Lookups that may load from serialized files.
Object* PPtrToObject(InstanceID id);
Object* LoadObjectForInstanceID(InstanceID id);
Object* InstanceIDToObjectThreadSafe(InstanceID id, bool noLoad);
Object* DereferenceInstanceID(InstanceID id, bool otherThread);
bool IsObjectAvailable(InstanceID id);
void ZeroLoadedInstanceIDs(InstanceID* ids, int count);
void InstanceIDToSerializedPPtr(InstanceID id, SerializedPPtr& out);
void SerializedPPtrToInstanceID(const SerializedPPtr& pptr, InstanceID& out);

uint32_t GetExecutionRestrictions();
uint32_t SetExecutionRestrictions(uint32_t restrictions);

// The type registry's start-up record: the registry, the object tables and the `Object` class; and their
// release. Run by the runtime initialisation; tests may call them directly.
void InitializeTypeRegistry();
void CleanupTypeRegistry();
bool IsTypeRegistryInitialized();

// The type name of a reference field to objects of a class: a common string when the block has it, else text
// kept for the life of the process.
const char* MakePPtrTypeName(const Type* type);

// A reference to an object of class T held by InstanceID; dereferencing loads objects of files on demand and
// answers null for an object of another class.
template <class T>
class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(InstanceID id) : m_InstanceID(id) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    bool IsNull() const { return m_InstanceID == 0; }

    T* Get() const
    {
        Object* object = PPtrToObject(m_InstanceID);
        return object != nullptr && object->IsDerivedFrom(T::GetClassType()) ? static_cast<T*>(object) : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

    // "PPtr<" + the class name + ">", built once the class is registered (the name lives for the process).
    static const char* GetTypeString()
    {
        static const char* const s_Name = MakePPtrTypeName(T::GetClassType());
        return s_Name;
    }

private:
    InstanceID m_InstanceID = 0;
};

// Every back end visits a reference as a `PPtr` field through its TransferPPtr.
template <class T>
template <class Serializer>
void PPtr<T>::Serialize(Serializer& serializer)
{
    serializer.TransferPPtr(m_InstanceID);
}

// Declares what every engine class repeats: its `Type` static, the type query and the per-back-end field
// visits that forward to its templated `Serialize`. Use at the top of the class body.
#define TOLVO_DECLARE_OBJECT_CLASS(klass, base)                                                                  \
public:                                                                                                         \
    typedef base Super;                                                                                         \
    static const Type* GetClassType() { return &ms_Type; }                                                      \
    const Type* GetType() const override { return &ms_Type; }                                                   \
    void VirtualSerialize(BinaryWriteSerializer& serializer) override;                                          \
    void VirtualSerialize(BinaryReadSerializer& serializer) override;                                           \
    void VirtualSerialize(PPtrRemapSerializer& serializer) override;                                            \
    void VirtualSerialize(TypeTreeBuildSerializer& serializer) override;                                        \
    void VirtualSerialize(ConvertingReadSerializer& serializer) override;                                       \
                                                                                                                \
protected:                                                                                                      \
    static inline Type ms_Type;                                                                                 \
                                                                                                                \
public:

// In the class's .cpp (after including "Runtime/Serialize/SerializeBackends.h"): the field visits.
#define TOLVO_IMPLEMENT_OBJECT_CLASS(klass)                                                                     \
    void klass::VirtualSerialize(BinaryWriteSerializer& serializer) { Serialize(serializer); }                 \
    void klass::VirtualSerialize(BinaryReadSerializer& serializer) { Serialize(serializer); }                  \
    void klass::VirtualSerialize(PPtrRemapSerializer& serializer) { Serialize(serializer); }                   \
    void klass::VirtualSerialize(TypeTreeBuildSerializer& serializer) { SerializeObjectRoot(*this, serializer); } \
    void klass::VirtualSerialize(ConvertingReadSerializer& serializer) { SerializeObjectRoot(*this, serializer); }

// The same for a class defined wholly in a header (test classes): declaration and field visits inline; the
// header includes "Runtime/Serialize/SerializeBackends.h" first.
#define TOLVO_DECLARE_OBJECT_CLASS_INLINE(klass, base)                                                           \
public:                                                                                                         \
    typedef base Super;                                                                                         \
    static const Type* GetClassType() { return &ms_Type; }                                                      \
    const Type* GetType() const override { return &ms_Type; }                                                   \
    void VirtualSerialize(BinaryWriteSerializer& serializer) override { Serialize(serializer); }               \
    void VirtualSerialize(BinaryReadSerializer& serializer) override { Serialize(serializer); }                \
    void VirtualSerialize(PPtrRemapSerializer& serializer) override { Serialize(serializer); }                 \
    void VirtualSerialize(TypeTreeBuildSerializer& serializer) override { SerializeObjectRoot(*this, serializer); } \
    void VirtualSerialize(ConvertingReadSerializer& serializer) override                                       \
    {                                                                                                           \
        SerializeObjectRoot(*this, serializer);                                                                 \
    }                                                                                                           \
                                                                                                                \
protected:                                                                                                      \
    static inline Type ms_Type;                                                                                 \
                                                                                                                \
public:

// The factory of a concrete class: labelled storage with the class's alignment, then construction.
template <class T>
Object* ProduceObjectOfClass(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = NewWithLabel(sizeof(T), label, alignof(T) < 16 ? 16 : alignof(T), __FILE__, __LINE__);
    return new (memory) T(label, mode);
}

// The factory of an abstract class.
inline Object* ProduceAbstractObject(MemoryLabel, ObjectCreationMode)
{
    return nullptr;
}

// Registration values common to every class of T: its record, base, size, names and factory.
template <class T>
TypeRegistrationInfo MakeTypeRegistrationInfo(const char* className, int32_t classID, const char* module,
                                              bool isAbstract, bool isSealed = false)
{
    TypeRegistrationInfo info;
    info.type = const_cast<Type*>(T::GetClassType());
    info.base = T::Super::GetClassType();
    info.className = className;
    info.classNamespace = "";
    info.module = module;
    info.classID = classID;
    info.size = static_cast<int32_t>(sizeof(T));
    info.isAbstract = isAbstract;
    info.isSealed = isSealed;
    if constexpr (std::is_abstract_v<T>)
        info.factory = &ProduceAbstractObject;
    else
        info.factory = isAbstract ? &ProduceAbstractObject : &ProduceObjectOfClass<T>;
    return info;
}
