// The class record of every native engine class (`Type`) and what a class hands to the registry to register
// itself (`TypeRegistrationInfo`, `RegisterType`). Each class owns its `Type` as a static, so a `Type` pointer
// is the class's identity even before registration; the registry (TypeRegistry.h) fills and numbers them.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/MemoryLabel.h"

class Object;
class Type;

// How an object is being created: 0 normal (registered under the object-map mutex), 1 produced off the main
// thread (left unregistered when the caller supplies the id), 2 the caller holds the object-map mutex.
enum ObjectCreationMode : int32_t
{
    kCreateObjectDefault = 0,
    kCreateObjectFromNonMainThread = 1,
    kCreateObjectDefaultNoLock = 2
};

typedef Object* (*TypeFactory)(MemoryLabel label, ObjectCreationMode mode);
typedef void (*ClassInitCallback)();
typedef void (*ClassPostGraphicsInitCallback)();
typedef void (*ClassCleanupCallback)();

// One attribute of a class: an identity (a `Type` static that is never registered) and its data.
struct TypeAttribute
{
    const Type* attributeType;
    const void* data;
};

class Type
{
public:
    static constexpr uint32_t kUndefinedTypeIndex = 0x80000000u;
    // The texts of a record that no class registered into (one object each, so pointers compare).
    static constexpr const char* kUnregisteredTypeName = "[UNREGISTERED]";
    static constexpr const char* kUndefinedModuleName = "undefined";

    constexpr Type() = default;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    const Type* GetBaseClass() const { return m_Base; }
    TypeFactory GetFactory() const { return m_Factory; }
    const char* GetName() const { return m_ClassName; }
    const char* GetNamespace() const { return m_ClassNamespace; }
    // The module the class was registered with ("Core" for the core classes).
    const char* GetModule() const { return m_Module; }
    int32_t GetPersistentTypeID() const { return m_ClassID; }
    int32_t GetSize() const { return m_Size; }
    uint32_t GetRuntimeTypeIndex() const { return m_TypeIndex; }
    uint32_t GetDescendantCount() const { return m_DescendantCount; }
    bool IsAbstract() const { return m_IsAbstract; }
    bool IsSealed() const { return m_IsSealed; }
    const TypeAttribute* GetAttributes() const { return m_Attributes; }
    int32_t GetAttributeCount() const { return m_AttributeCount; }
    // The data of the first attribute of that kind, or null.
    const void* FindAttribute(const Type* attributeType) const;
    bool HasAttribute(const Type* attributeType) const;

    // True once a class registered into this record (placeholders and unregistered statics answer false).
    bool IsRegistered() const { return m_ClassID != -1 && std::strcmp(m_ClassName, kUnregisteredTypeName) != 0; }

    // The class is base or derives from it: one unsigned range test over the runtime type indices.
    bool IsDerivedFrom(const Type* base) const
    {
        return m_TypeIndex - base->m_TypeIndex < base->m_DescendantCount;
    }
    static bool IsDerivedFrom(const Type& t, const Type& base) { return t.IsDerivedFrom(&base); }
    static bool IsDerivedFrom(uint32_t typeIndex, const Type* base)
    {
        return typeIndex - base->m_TypeIndex < base->m_DescendantCount;
    }

    // Registry lookups on the global registry (see TypeRegistry for the rules); null when absent.
    static const Type* FindTypeByName(const char* name, bool caseInsensitive = false);
    static const Type* FindTypeByPersistentTypeID(int32_t classID);
    // The `Type` of a runtime type index, null outside the numbered range.
    static const Type* GetTypeByRuntimeTypeIndex(uint32_t typeIndex);
    // Number of numbered classes (0 before the indices are assigned).
    static uint32_t GetRuntimeTypeCount();

private:
    friend class TypeRegistry;

    const Type* m_Base = nullptr;
    TypeFactory m_Factory = nullptr;
    const char* m_ClassName = kUnregisteredTypeName;
    const char* m_ClassNamespace = "";
    const char* m_Module = kUndefinedModuleName;
    int32_t m_ClassID = -1;
    int32_t m_Size = -1;
    uint32_t m_TypeIndex = kUndefinedTypeIndex;
    uint32_t m_DescendantCount = 0;
    bool m_IsAbstract = false;
    bool m_IsSealed = false;
    const TypeAttribute* m_Attributes = nullptr;
    int32_t m_AttributeCount = 0;
};

// What a class's registration function completes and passes to RegisterType: the values copied into the
// class's `Type` (its runtime index and descendant count start unnumbered) and its three class callbacks.
struct TypeRegistrationInfo
{
    Type* type = nullptr;
    const Type* base = nullptr;
    TypeFactory factory = nullptr;
    const char* className = Type::kUnregisteredTypeName;
    const char* classNamespace = "";
    const char* module = Type::kUndefinedModuleName;
    int32_t classID = -1;
    int32_t size = -1;
    bool isAbstract = false;
    bool isSealed = false;
    const TypeAttribute* attributes = nullptr;
    int32_t attributeCount = 0;
    ClassInitCallback initializeClass = nullptr;
    ClassPostGraphicsInitCallback postInitializeClass = nullptr;
    ClassCleanupCallback cleanupClass = nullptr;
};

// Registers one class with the global registry (creating the registry when a module registers before the
// runtime initialisation ran) and returns its `Type`.
Type* RegisterType(const TypeRegistrationInfo& info);

// Public forms of the registry lookups.
const Type* FindTypeByClassID(int32_t classID);
const Type* FindOrCreateTypeByClassID(int32_t classID);
const Type* FindTypeByName(const char* name, bool caseInsensitive = false);
