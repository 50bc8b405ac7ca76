// The class registry and the global `Type` lookups.
#include "Runtime/BaseClasses/TypeRegistry.h"

#include <cstring>
#include <new>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kClassIDConflictFormat =
    "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.";
const char* const kTooManyRuntimeTypesMessage =
    "Too many classes to number: runtime type indices beyond 1023 are left unassigned";

namespace
{
TypeRegistry* g_TypeRegistry = nullptr;
AttributeTypeBitSet* g_AttributeBitSets = nullptr;

// The conflict report carries these mode bits besides the error bit.
constexpr int32_t kClassIDConflictLogMode = kLogModeError | 0x8010;

uint32_t HashTypeName(const char* name)
{
    uint32_t hash = 0x811c9dc5u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

}

const Type g_NoReferencesAttributeType;
AttributeTypeBitSet g_NoReferencesAttributeBitSet(&g_NoReferencesAttributeType);

AttributeTypeBitSet::AttributeTypeBitSet(const Type* attributeType)
    : m_Bits{}, m_AttributeType(attributeType), m_Next(g_AttributeBitSets)
{
    g_AttributeBitSets = this;
}

// ---------------------------------------------------------------------------------------------------------------
// TypeRegistry

TypeRegistry::TypeRegistry()
    : m_RuntimeTypes{}, m_ClassCallbacks(kMemBaseObject), m_TypesByClassID(kMemHashMap),
      m_PlaceholderTypes(kMemHashMap)
{
}

TypeRegistry::~TypeRegistry()
{
    for (auto& entry : m_PlaceholderTypes)
        TOLVO_DELETE(entry.second, kMemBaseObject);
    m_PlaceholderTypes.clear();
    if (m_TypesByName != nullptr)
        FreeWithLabel(m_TypesByName, kMemHashMap);
}

void TypeRegistry::Create()
{
    if (g_TypeRegistry == nullptr)
        g_TypeRegistry = TOLVO_NEW(TypeRegistry, kMemBaseObject)();
}

void TypeRegistry::Destroy()
{
    TOLVO_DELETE(g_TypeRegistry, kMemBaseObject);
    g_TypeRegistry = nullptr;
}

TypeRegistry* TypeRegistry::Get()
{
    return g_TypeRegistry;
}

void TypeRegistry::CheckClassIDConflict(int32_t classID, const char* newName)
{
    auto found = m_TypesByClassID.find(classID);
    if (found == m_TypesByClassID.end())
        return;
    const CoreString message = Format(kClassIDConflictFormat, classID, newName, found->second->GetName());
    ReportLogMessage(message.c_str(), kClassIDConflictLogMode);
}

Type* TypeRegistry::Register(const TypeRegistrationInfo& info)
{
    Type* type = info.type;
    if (type == nullptr)
        return nullptr;
    CheckClassIDConflict(info.classID, info.className);

    type->m_Base = info.base;
    type->m_Factory = info.factory;
    type->m_ClassName = info.className;
    type->m_ClassNamespace = info.classNamespace;
    type->m_Module = info.module;
    type->m_ClassID = info.classID;
    type->m_Size = info.size;
    type->m_TypeIndex = Type::kUndefinedTypeIndex;
    type->m_DescendantCount = 0;
    type->m_IsAbstract = info.isAbstract;
    type->m_IsSealed = info.isSealed;
    type->m_Attributes = info.attributes;
    type->m_AttributeCount = info.attributeCount;

    m_TypesByClassID[info.classID] = type;

    if (info.initializeClass != nullptr || info.postInitializeClass != nullptr || info.cleanupClass != nullptr)
    {
        const ClassCallbacks callbacks = {info.classID, info.initializeClass, info.postInitializeClass,
                                          info.cleanupClass};
        uint32_t position = 0;
        while (position < m_ClassCallbacks.size() && m_ClassCallbacks[position].classID < info.classID)
            ++position;
        if (position < m_ClassCallbacks.size() && m_ClassCallbacks[position].classID == info.classID)
            m_ClassCallbacks[position] = callbacks;
        else
            m_ClassCallbacks.insert(m_ClassCallbacks.begin() + position, callbacks);
    }

    InsertName(info.className, type);
    return type;
}

Type* TypeRegistry::RegisterPseudoType(int32_t classID, Type* type, const char* name, const char* classNamespace)
{
    TypeRegistrationInfo info;
    info.type = type;
    info.className = name;
    info.classNamespace = classNamespace;
    info.classID = classID;
    info.size = 0;
    return Register(info);
}

// Name table: open addressing with triangular probing, doubling at two-thirds load, as HashMap does.
void TypeRegistry::InsertName(const char* name, Type* type)
{
    const uint32_t stored = HashMapStoredHash(HashTypeName(name));
    if (const NameBucket* existing = LookupName(name, stored))
    {
        const_cast<NameBucket*>(existing)->type = type;
        return;
    }
    if (m_NameFree == 0)
        GrowNames();
    const uint32_t mask = m_NameBucketCount - 1;
    uint32_t index = (stored >> 2) & mask;
    for (uint32_t step = 1; m_TypesByName[index].hash != kHashMapEmptyBucket; ++step)
        index = (index + step) & mask;
    m_TypesByName[index] = NameBucket{stored, name, type};
    --m_NameFree;
    ++m_NameCount;
}

void TypeRegistry::GrowNames()
{
    const uint32_t newCount = m_NameBucketCount == 0 ? kHashMapMinimumBucketCount : m_NameBucketCount * 2;
    NameBucket* buckets = static_cast<NameBucket*>(
        MallocWithLabel(sizeof(NameBucket) * newCount, alignof(NameBucket), kMemHashMap, kAllocateOptionNone,
                        __FILE__, __LINE__));
    for (uint32_t i = 0; i < newCount; ++i)
        buckets[i].hash = kHashMapEmptyBucket;
    for (uint32_t i = 0; i < m_NameBucketCount; ++i)
    {
        const NameBucket& old = m_TypesByName[i];
        if (old.hash >= kHashMapDeletedBucket)
            continue;
        uint32_t index = (old.hash >> 2) & (newCount - 1);
        for (uint32_t step = 1; buckets[index].hash != kHashMapEmptyBucket; ++step)
            index = (index + step) & (newCount - 1);
        buckets[index] = old;
    }
    if (m_TypesByName != nullptr)
        FreeWithLabel(m_TypesByName, kMemHashMap);
    m_TypesByName = buckets;
    m_NameBucketCount = newCount;
    m_NameFree = newCount * 2 / 3 - m_NameCount;
}

const TypeRegistry::NameBucket* TypeRegistry::LookupName(const char* name, uint32_t storedHash) const
{
    if (m_NameBucketCount == 0)
        return nullptr;
    const uint32_t mask = m_NameBucketCount - 1;
    uint32_t index = (storedHash >> 2) & mask;
    for (uint32_t step = 1;; ++step)
    {
        const NameBucket& bucket = m_TypesByName[index];
        if (bucket.hash == kHashMapEmptyBucket)
            return nullptr;
        if (bucket.hash == storedHash && (bucket.name == name || std::strcmp(bucket.name, name) == 0))
            return &bucket;
        index = (index + step) & mask;
    }
}

const Type* TypeRegistry::FindTypeByClassID(int32_t classID) const
{
    auto& map = const_cast<HashMap<int32_t, Type*>&>(m_TypesByClassID);
    auto found = map.find(classID);
    return found != map.end() ? found->second : nullptr;
}

const Type* TypeRegistry::FindOrCreateTypeByClassID(int32_t classID)
{
    // A registered class is itself; only ids that no class registered get a placeholder.
    if (const Type* registered = FindTypeByClassID(classID))
        return registered;
    {
        ReadWriteLock::AutoReadLock lock(m_PlaceholderLock);
        auto found = m_PlaceholderTypes.find(classID);
        if (found != m_PlaceholderTypes.end())
            return found->second;
    }
    ReadWriteLock::AutoWriteLock lock(m_PlaceholderLock);
    auto inserted = m_PlaceholderTypes.insert(classID);
    if (inserted.second)
    {
        Type* placeholder = TOLVO_NEW(Type, kMemBaseObject)();
        placeholder->m_ClassID = classID;
        inserted.first->second = placeholder;
    }
    return inserted.first->second;
}

const Type* TypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    if (name == nullptr)
        return nullptr;
    if (!caseInsensitive)
    {
        const NameBucket* bucket = LookupName(name, HashMapStoredHash(HashTypeName(name)));
        return bucket != nullptr ? bucket->type : nullptr;
    }
    for (uint32_t i = 0; i < m_NameBucketCount; ++i)
    {
        const NameBucket& bucket = m_TypesByName[i];
        if (bucket.hash < kHashMapDeletedBucket && StrICmp(bucket.name, name) == 0)
            return bucket.type;
    }
    return nullptr;
}

void TypeRegistry::FindAllDerivedTypes(const Type* base, dynamic_array<const Type*>& out,
                                       bool onlyNonAbstract) const
{
    if (base == nullptr || base->m_TypeIndex == Type::kUndefinedTypeIndex)
        return;
    const uint32_t first = base->m_TypeIndex;
    const uint32_t count = base->m_DescendantCount;
    if (out.capacity() < count)
        out.reserve(count);
    for (uint32_t i = first; i < first + count && i < static_cast<uint32_t>(m_RuntimeTypes.count); ++i)
    {
        const Type* type = m_RuntimeTypes.types[i];
        if (onlyNonAbstract && type->IsAbstract())
            continue;
        out.push_back(type);
    }
}

namespace
{
struct ForestNode
{
    Type* type;
    int32_t firstChild;
    int32_t nextSibling;
};

class ForestBuilder
{
public:
    explicit ForestBuilder(dynamic_array<ForestNode>& nodes) : m_Nodes(nodes) {}

    // Adds type after its missing ancestors; while in the forest a type's index holds its node index.
    int32_t Add(Type* type, uint32_t& typeIndexField, Type* base, uint32_t* baseIndexField)
    {
        int32_t parent = -1;
        if (base != nullptr)
            parent = static_cast<int32_t>(*baseIndexField);
        const int32_t node = static_cast<int32_t>(m_Nodes.size());
        m_Nodes.push_back(ForestNode{type, -1, -1});
        typeIndexField = static_cast<uint32_t>(node);
        if (parent >= 0)
            LinkSorted(parent, node);
        return node;
    }

private:
    void LinkSorted(int32_t parent, int32_t node)
    {
        const char* name = m_Nodes[node].type->GetName();
        int32_t* link = &m_Nodes[parent].firstChild;
        while (*link != -1 && std::strcmp(m_Nodes[*link].type->GetName(), name) < 0)
            link = &m_Nodes[*link].nextSibling;
        m_Nodes[node].nextSibling = *link;
        *link = node;
    }

    dynamic_array<ForestNode>& m_Nodes;
};
}

void TypeRegistry::AssignRuntimeTypeIndices(const Type* root)
{
    // Every record starts outside the forest, whatever an earlier numbering left in it.
    for (auto& entry : m_TypesByClassID)
        entry.second->m_TypeIndex = Type::kUndefinedTypeIndex;
    for (Type* base = const_cast<Type*>(root); base != nullptr; base = const_cast<Type*>(base->m_Base))
        base->m_TypeIndex = Type::kUndefinedTypeIndex;

    dynamic_array<ForestNode> nodes(kMemTempAlloc);
    ForestBuilder builder(nodes);
    dynamic_array<Type*> chain(kMemTempAlloc);
    auto addWithAncestors = [&](Type* type) {
        chain.clear();
        for (Type* t = type; t != nullptr && t->m_TypeIndex == Type::kUndefinedTypeIndex;
             t = const_cast<Type*>(t->m_Base))
        {
            // Ancestors that are not registered anywhere still need a clean index before they join.
            chain.push_back(t);
        }
        for (uint32_t i = chain.size(); i-- > 0;)
        {
            Type* t = chain[i];
            Type* base = const_cast<Type*>(t->m_Base);
            builder.Add(t, t->m_TypeIndex, base, base != nullptr ? &base->m_TypeIndex : nullptr);
        }
    };
    if (root != nullptr)
        addWithAncestors(const_cast<Type*>(root));
    for (auto& entry : m_TypesByClassID)
        addWithAncestors(entry.second);

    for (ForestNode& node : nodes)
        node.type->m_TypeIndex = Type::kUndefinedTypeIndex;

    uint32_t next = 0;
    bool overflow = false;
    // Pre-order numbering; returns the subtree size.
    auto number = [&](auto& self, int32_t nodeIndex) -> uint32_t {
        Type* type = nodes[nodeIndex].type;
        type->m_TypeIndex = next++;
        uint32_t size = 1;
        for (int32_t child = nodes[nodeIndex].firstChild; child != -1; child = nodes[child].nextSibling)
            size += self(self, child);
        type->m_DescendantCount = size;
        return size;
    };
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].type->m_TypeIndex == Type::kUndefinedTypeIndex)
            number(number, static_cast<int32_t>(i));
    }

    m_RuntimeTypes.count = 0;
    for (ForestNode& node : nodes)
    {
        Type* type = node.type;
        if (type->m_TypeIndex >= kMaxRuntimeTypeCount)
        {
            // Beyond the table: leave the class unnumbered rather than write past the per-class tables.
            overflow = true;
            type->m_TypeIndex = Type::kUndefinedTypeIndex;
            type->m_DescendantCount = 0;
            continue;
        }
        m_RuntimeTypes.types[type->m_TypeIndex] = type;
    }
    m_RuntimeTypes.count = static_cast<int32_t>(next < kMaxRuntimeTypeCount ? next : kMaxRuntimeTypeCount);
    if (overflow)
        ReportLogMessage(kTooManyRuntimeTypesMessage, kLogModeError);

    // Attribute bit sets (process-wide, so only the global registry fills them): one bit per numbered class
    // that carries the set's attribute kind.
    if (this != g_TypeRegistry)
        return;
    for (AttributeTypeBitSet* set = g_AttributeBitSets; set != nullptr; set = set->m_Next)
    {
        std::memset(set->m_Bits, 0, sizeof(set->m_Bits));
        for (int32_t i = 0; i < m_RuntimeTypes.count; ++i)
        {
            const Type* type = m_RuntimeTypes.types[i];
            if (type->HasAttribute(set->m_AttributeType))
                set->m_Bits[type->m_TypeIndex >> 5] |= 1u << (type->m_TypeIndex & 31);
        }
    }
}

void TypeRegistry::RunClassInitCallbacks() const
{
    for (const ClassCallbacks& callbacks : m_ClassCallbacks)
    {
        if (callbacks.initializeClass != nullptr)
            callbacks.initializeClass();
    }
}

void TypeRegistry::RunClassPostGraphicsInitCallbacks() const
{
    for (const ClassCallbacks& callbacks : m_ClassCallbacks)
    {
        if (callbacks.postInitializeClass != nullptr)
            callbacks.postInitializeClass();
    }
}

void TypeRegistry::RunClassCleanupCallbacks() const
{
    for (uint32_t i = m_ClassCallbacks.size(); i-- > 0;)
    {
        if (m_ClassCallbacks[i].cleanupClass != nullptr)
            m_ClassCallbacks[i].cleanupClass();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Global entry points

Type* RegisterType(const TypeRegistrationInfo& info)
{
    TypeRegistry::Create();
    return TypeRegistry::Get()->Register(info);
}

const Type* FindTypeByClassID(int32_t classID)
{
    return g_TypeRegistry != nullptr ? g_TypeRegistry->FindTypeByClassID(classID) : nullptr;
}

const Type* FindOrCreateTypeByClassID(int32_t classID)
{
    TypeRegistry::Create();
    return g_TypeRegistry->FindOrCreateTypeByClassID(classID);
}

const Type* FindTypeByName(const char* name, bool caseInsensitive)
{
    return g_TypeRegistry != nullptr ? g_TypeRegistry->FindTypeByName(name, caseInsensitive) : nullptr;
}

void FindAllDerivedTypes(const Type* base, dynamic_array<const Type*>& out, bool onlyNonAbstract)
{
    if (g_TypeRegistry != nullptr)
        g_TypeRegistry->FindAllDerivedTypes(base, out, onlyNonAbstract);
}

Type g_PseudoTypeInt;
Type g_PseudoTypeBool;
Type g_PseudoTypeFloat;
Type g_PseudoTypeVoid;
Type g_PseudoTypePolygon2D;
Type g_PseudoTypeVector3f;
Type g_PseudoTypeAudioMixerLiveUpdateBool;
Type g_PseudoTypeAudioMixerLiveUpdateFloat;
Type g_PseudoTypeCollision;
Type g_PseudoTypeCollision2D;
Type g_PseudoTypeMonoObject;
Type g_PseudoTypeRootMotionData;

void RegisterPseudoTypes()
{
    struct PseudoType
    {
        int32_t classID;
        Type* type;
        const char* name;
    };
    static const PseudoType kPseudoTypes[] = {
        {100000, &g_PseudoTypeInt, "int"},
        {100001, &g_PseudoTypeBool, "bool"},
        {100002, &g_PseudoTypeFloat, "float"},
        {100011, &g_PseudoTypeVoid, "void"},
        {100010, &g_PseudoTypePolygon2D, "Polygon2D"},
        {100005, &g_PseudoTypeVector3f, "Vector3f"},
        {100009, &g_PseudoTypeAudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool"},
        {100008, &g_PseudoTypeAudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat"},
        {100004, &g_PseudoTypeCollision, "Collision"},
        {100007, &g_PseudoTypeCollision2D, "Collision2D"},
        {100003, &g_PseudoTypeMonoObject, "MonoObject"},
        {100006, &g_PseudoTypeRootMotionData, "RootMotionData"},
    };
    TypeRegistry::Create();
    for (const PseudoType& pseudo : kPseudoTypes)
        TypeRegistry::Get()->RegisterPseudoType(pseudo.classID, pseudo.type, pseudo.name, "");
}
