// The component requirement tables. The conflict and multiplicity rules are fixed here; their classes belong to
// optional modules the core cannot link, so they are named and resolved against the registry when the tables
// are built (a class that is not registered is skipped, like an unnumbered one).
#include "Runtime/BaseClasses/ComponentRequirements.h"

#include <algorithm>
#include <map>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
typedef dynamic_array<const Type*> TypeArray;
typedef std::map<const Type*, TypeArray> TypeArrayMap;

struct Tables
{
    TypeArrayMap required;
    TypeArrayMap conflicts;
    TypeArray multiple{kMemResource};
    bool built = false;
};

Tables* s_Tables = nullptr;
const ModuleRequiredComponents* (*s_CoreRequiredComponents)() = nullptr;

struct NamedPair
{
    const char* component;
    const char* other;
};

// Conflict pairs in build order.
const NamedPair kConflictPairs[] = {
    {"MeshFilter", "TextMesh"},
    {"TextMesh", "MeshFilter"},
    {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},
    {"Rigidbody", "Collider2D"},
    {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},
    {"Collider", "Collider2D"},
    {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},
    {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},
    {"ConstantForce", "Collider2D"},
    {"ConstantForce", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
    {"PhysicsUpdateBehaviour2D", "Rigidbody"},
    {"PhysicsUpdateBehaviour2D", "Collider"},
    {"PhysicsUpdateBehaviour2D", "Joint"},
    {"Effector2D", "Rigidbody"},
    {"Effector2D", "Collider"},
    {"Effector2D", "Effector2D"},
    {"MeshFilter", "TilemapRenderer"},
    {"MeshRenderer", "TilemapRenderer"},
    {"SpriteRenderer", "TilemapRenderer"},
    {"TilemapRenderer", "MeshFilter"},
    {"TilemapRenderer", "MeshRenderer"},
    {"TilemapRenderer", "SpriteRenderer"},
};

// Exact classes of which one GameObject may hold several.
const char* const kMultipleClasses[] = {
    "SpringJoint2D",   "DistanceJoint2D",  "FixedJoint2D",      "FrictionJoint2D",   "HingeJoint2D",
    "RelativeJoint2D", "TargetJoint2D",    "SliderJoint2D",     "WheelJoint2D",      "ConstantForce2D",
    "HingeJoint",      "FixedJoint",       "CharacterJoint",    "ConfigurableJoint", "SpringJoint",
    "AudioSource",     "VideoPlayer",      "OffMeshLink",       "Skybox",            "MonoBehaviour",
    "NetworkView",     "BoxCollider",      "SphereCollider",    "CapsuleCollider",   "MeshCollider",
    "CircleCollider2D", "BoxCollider2D",   "EdgeCollider2D",    "PolygonCollider2D", "CapsuleCollider2D",
};

bool IsNumbered(const Type* type)
{
    return type != nullptr && type->GetRuntimeTypeIndex() != Type::kUndefinedTypeIndex;
}

void InsertSorted(TypeArray& array, const Type* type)
{
    auto position = std::lower_bound(array.begin(), array.end(), type);
    if (position != array.end() && *position == type)
        return;
    array.insert(position, type);
}

TypeArray& EntryOf(TypeArrayMap& map, const Type* type)
{
    auto found = map.find(type);
    if (found == map.end())
        found = map.emplace(type, TypeArray(kMemResource)).first;
    return found->second;
}

void ApplyPair(TypeArrayMap& map, const Type* component, const Type* other)
{
    if (!IsNumbered(component) || !IsNumbered(other))
        return;
    dynamic_array<const Type*> derived(kMemTempAlloc);
    FindAllDerivedTypes(component, derived, false);
    for (const Type* type : derived)
    {
        if (type != component)
            InsertSorted(EntryOf(map, type), other);
    }
    InsertSorted(EntryOf(map, component), other);
}

Tables& EnsureBuilt()
{
    if (s_Tables == nullptr)
        ComponentRequirementTables::Create();
    if (!s_Tables->built)
        BuildComponentRequirementTables();
    return *s_Tables;
}

void CreateTables(void*)
{
    ComponentRequirementTables::Create();
}
void DestroyTables(void*)
{
    ComponentRequirementTables::Destroy();
}
RegisterRuntimeInitializeAndCleanup s_RegisterTables(&CreateTables, &DestroyTables);
} // namespace

void InstallCoreModuleRequiredComponents(const ModuleRequiredComponents* (*getter)())
{
    s_CoreRequiredComponents = getter;
}

const ComponentRequirementPair* GetCoreComponentRequirements(int32_t& count)
{
    const ModuleRequiredComponents* core = s_CoreRequiredComponents != nullptr ? s_CoreRequiredComponents() : nullptr;
    count = core != nullptr ? static_cast<int32_t>(core->count) : 0;
    return core != nullptr ? core->pairs : nullptr;
}

void ComponentRequirementTables::Create()
{
    if (s_Tables != nullptr)
        return;
    s_Tables = TOLVO_NEW(Tables, kMemResource)();
}

void ComponentRequirementTables::Destroy()
{
    TOLVO_DELETE(s_Tables, kMemResource);
    s_Tables = nullptr;
}

void BuildComponentRequirementTables()
{
    if (s_Tables == nullptr)
        ComponentRequirementTables::Create();
    Tables& tables = *s_Tables;
    tables.built = true;
    tables.required.clear();
    tables.conflicts.clear();
    tables.multiple.clear();

    // The core's table first, then every module's in registration order; repeated pairs add nothing.
    int32_t coreCount = 0;
    const ComponentRequirementPair* core = GetCoreComponentRequirements(coreCount);
    for (int32_t i = 0; i < coreCount; ++i)
        ApplyPair(tables.required, core[i].component, core[i].required);
    if (ModuleRegistry* registry = ModuleRegistry::GetIfExists())
    {
        for (const ModuleDescriptor* module : registry->GetDescriptors())
        {
            for (int32_t i = 0; i < module->requirementCount; ++i)
                ApplyPair(tables.required, module->requirements[i].component, module->requirements[i].required);
        }
    }
    for (const NamedPair& pair : kConflictPairs)
        ApplyPair(tables.conflicts, FindTypeByName(pair.component), FindTypeByName(pair.other));
    for (const char* name : kMultipleClasses)
    {
        if (const Type* type = FindTypeByName(name))
            InsertSorted(tables.multiple, type);
    }
}

const dynamic_array<const Type*>& GetRequiredComponentTypes(const Type* type)
{
    return EntryOf(EnsureBuilt().required, type);
}

const dynamic_array<const Type*>& GetConflictingComponentTypes(const Type* type)
{
    return EntryOf(EnsureBuilt().conflicts, type);
}

bool AllowsMultipleComponentsOfType(const Type* type)
{
    const TypeArray& multiple = EnsureBuilt().multiple;
    auto position = std::lower_bound(multiple.begin(), multiple.end(), type);
    return position != multiple.end() && *position == type;
}
