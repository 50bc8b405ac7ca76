// The class registry: lookups of `Type` records by persistent class id, by name and by runtime type index,
// the placeholders of unknown class ids, the depth-first numbering that makes "derives from" one range test,
// attribute bit sets and the per-class initialise, post-graphics and clean-up callbacks.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/ReadWriteLock.h"

enum : uint32_t
{
    // Runtime type indices, per-class object sets and attribute bit sets all have this many entries; the
    // index must also fit the 11 bits each object caches.
    kMaxRuntimeTypeCount = 1024
};

// The `Type` of each runtime type index.
struct RuntimeTypeArray
{
    int32_t count;
    const Type* types[kMaxRuntimeTypeCount];
};

// One bit per runtime type index for an attribute kind that wants fast tests. Each static links itself into
// a global list when constructed; the numbering fills it.
struct AttributeTypeBitSet
{
    explicit AttributeTypeBitSet(const Type* attributeType);
    bool Test(uint32_t typeIndex) const
    {
        return typeIndex < kMaxRuntimeTypeCount && (m_Bits[typeIndex >> 5] & (1u << (typeIndex & 31))) != 0;
    }

    uint32_t m_Bits[kMaxRuntimeTypeCount / 32];
    const Type* m_AttributeType;
    AttributeTypeBitSet* m_Next;
};

// The attribute kind that marks classes holding no object references (tested by asset unloading).
extern const Type g_NoReferencesAttributeType;
extern AttributeTypeBitSet g_NoReferencesAttributeBitSet;

// Reported when a class id is registered a second time (the later class wins).
extern const char* const kClassIDConflictFormat;
// Reported when more classes are numbered than runtime type indices exist (the extra ones stay unnumbered).
extern const char* const kTooManyRuntimeTypesMessage;

class TypeRegistry
{
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The global registry (null before Create and after Destroy).
    static void Create();
    static void Destroy();
    static TypeRegistry* Get();

    Type* Register(const TypeRegistrationInfo& info);
    Type* RegisterPseudoType(int32_t classID, Type* type, const char* name, const char* classNamespace);
    void CheckClassIDConflict(int32_t classID, const char* newName);

    // Numbers every registered class (root first, its tree in pre-order with siblings sorted by name, then the
    // other roots) and fills the runtime type array and the attribute bit sets. The global registry numbers
    // from `Object`; a registry of its own may pass another root.
    void AssignRuntimeTypeIndices(const Type* root);

    const Type* FindTypeByClassID(int32_t classID) const;
    const Type* FindOrCreateTypeByClassID(int32_t classID);
    const Type* FindTypeByName(const char* name, bool caseInsensitive) const;
    void FindAllDerivedTypes(const Type* base, dynamic_array<const Type*>& out, bool onlyNonAbstract) const;

    void RunClassInitCallbacks() const;
    void RunClassPostGraphicsInitCallbacks() const;
    void RunClassCleanupCallbacks() const;

    const RuntimeTypeArray& GetRuntimeTypes() const { return m_RuntimeTypes; }
    uint32_t GetRegisteredTypeCount() const { return m_TypesByClassID.size(); }

private:
    struct ClassCallbacks
    {
        int32_t classID;
        ClassInitCallback initializeClass;
        ClassPostGraphicsInitCallback postInitializeClass;
        ClassCleanupCallback cleanupClass;
    };
    // A bucket of the name table: FNV-1a hash of the name with its low two bits cleared, the name pointer and
    // the record; the hash markers of HashMap mark empty and erased buckets.
    struct NameBucket
    {
        uint32_t hash;
        const char* name;
        Type* type;
    };

    void InsertName(const char* name, Type* type);
    void GrowNames();
    const NameBucket* LookupName(const char* name, uint32_t storedHash) const;

    RuntimeTypeArray m_RuntimeTypes;
    dynamic_array<ClassCallbacks> m_ClassCallbacks; // ascending class id
    NameBucket* m_TypesByName = nullptr;
    uint32_t m_NameBucketCount = 0;
    uint32_t m_NameCount = 0;
    uint32_t m_NameFree = 0;
    HashMap<int32_t, Type*> m_TypesByClassID;
    HashMap<int32_t, Type*> m_PlaceholderTypes;
    mutable ReadWriteLock m_PlaceholderLock;
};

// Registers the twelve pseudo types (parameter types of messages) in their fixed order.
void RegisterPseudoTypes();
// The pseudo types' records.
extern Type g_PseudoTypeInt;
extern Type g_PseudoTypeBool;
extern Type g_PseudoTypeFloat;
extern Type g_PseudoTypeVoid;
extern Type g_PseudoTypePolygon2D;
extern Type g_PseudoTypeVector3f;
extern Type g_PseudoTypeAudioMixerLiveUpdateBool;
extern Type g_PseudoTypeAudioMixerLiveUpdateFloat;
extern Type g_PseudoTypeCollision;
extern Type g_PseudoTypeCollision2D;
extern Type g_PseudoTypeMonoObject;
extern Type g_PseudoTypeRootMotionData;

void FindAllDerivedTypes(const Type* base, dynamic_array<const Type*>& out, bool onlyNonAbstract);
