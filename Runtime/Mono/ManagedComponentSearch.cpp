// Component search over the object's component list and its transform hierarchy. Hierarchies come from files
// and can be arbitrarily deep, so both walks keep an explicit stack.
#include "Runtime/Mono/ManagedComponentSearch.h"

#include <cstdio>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"

const char* const kComponentSearchNullTypeMessage = "Type cannot be null.";

namespace
{
// The searched class and its native type by the runtime type a System.Type object stands for. Runtime types
// are metadata of the loaded assemblies (never moved by the collector), so they key the cache until the
// assemblies are unloaded or the type tables are rebuilt.
struct SearchedType
{
    const void* runtimeType = nullptr;
    ManagedClass* klass = nullptr;
    const Type* nativeType = nullptr;
};
constexpr uint32_t kSearchedTypeCacheSize = 64;
SearchedType s_SearchedTypes[kSearchedTypeCacheSize];

void ClearSearchedTypes()
{
    for (SearchedType& entry : s_SearchedTypes)
        entry = SearchedType();
}

SearchedType s_Unresolved;

__attribute__((noinline)) const SearchedType& ResolveSearchedTypeSlow(ManagedObject* typeObject,
                                                                     const void* runtimeType, SearchedType& slot)
{
    static const bool s_ClearRegistered = [] {
        RegisterManagedClassCacheCallbacks(nullptr, &ClearSearchedTypes);
        return true;
    }();
    (void)s_ClearRegistered;
    SearchedType resolved;
    resolved.runtimeType = runtimeType;
    resolved.klass = GetManagedClassFromSystemType(typeObject);
    // The runtime's side table, never a fixed offset inside the class.
    resolved.nativeType =
        resolved.klass != nullptr ? static_cast<const Type*>(GetManagedClassUserData(resolved.klass)) : nullptr;
    if (resolved.klass == nullptr)
    {
        s_Unresolved = resolved;
        return s_Unresolved;
    }
    slot = resolved;
    return slot;
}

// Null class for a null type object. The hit is the hot path of every GetComponent call.
inline const SearchedType& ResolveSearchedType(ManagedObject* typeObject)
{
    static const SearchedType kNone;
    if (typeObject == nullptr)
        return kNone;
    // The header size is fixed once the runtime runs (and no type object exists before that).
    static const int32_t s_HeaderSize = GetManagedLayouts().objectHeaderSize;
    const void* runtimeType = *reinterpret_cast<void* const*>(reinterpret_cast<const char*>(typeObject) + s_HeaderSize);
    SearchedType& slot = s_SearchedTypes[(reinterpret_cast<uintptr_t>(runtimeType) >> 4) % kSearchedTypeCacheSize];
    if (__builtin_expect(slot.runtimeType == runtimeType && slot.klass != nullptr, 1))
        return slot;
    return ResolveSearchedTypeSlow(typeObject, runtimeType, slot);
}


enum MatchRule
{
    kMatchEngineClass,
    kMatchScriptClass,
    kMatchInterface,
};

struct Matcher
{
    MatchRule rule;
    ManagedClass* klass;
    const Type* nativeType;

    explicit Matcher(const SearchedType& searched) : klass(searched.klass), nativeType(searched.nativeType)
    {
        rule = nativeType != nullptr         ? kMatchEngineClass
               : IsManagedClassInterface(klass) ? kMatchInterface
                                                : kMatchScriptClass;
    }

    bool Matches(const ComponentPair& pair) const
    {
        Component* component = pair.component;
        if (component == nullptr)
            return false;
        if (rule == kMatchEngineClass)
            return Type::IsDerivedFrom(pair.typeIndex, nativeType);
        const bool isBehaviour = Type::IsDerivedFrom(pair.typeIndex, MonoBehaviour::GetClassType());
        if (rule == kMatchScriptClass)
        {
            ManagedClass* script = isBehaviour ? static_cast<MonoBehaviour*>(component)->GetScriptClass() : nullptr;
            return script != nullptr && IsManagedSubclassOfClass(script, klass);
        }
        ManagedClass* own = nullptr;
        if (isBehaviour)
            own = static_cast<MonoBehaviour*>(component)->GetScriptClass();
        else if (MonoManager* manager = GetMonoManagerOrNull())
            own = manager->GetManagedClassForNativeTypeIndex(pair.typeIndex);
        return own != nullptr && IsManagedSubclassOf(own, klass);
    }
};

// Appends the object's matches; true when single mode found one.
bool SearchObject(const GameObject& go, const Matcher& matcher, bool single, dynamic_array<Component*>& out)
{
    for (const ComponentPair& pair : go.GetComponentContainerInternal())
    {
        if (!matcher.Matches(pair))
            continue;
        out.push_back(pair.component);
        if (single)
            return true;
    }
    return false;
}

void Collect(const ManagedComponentQuery& query, const Matcher& matcher, dynamic_array<Component*>& out)
{
    GameObject* start = query.gameObject;
    if (!query.recursive)
    {
        SearchObject(*start, matcher, query.single, out);
        return;
    }
    if (query.direction == 0)
    {
        // Pre-order: the start object whatever its state, then each child subtree in child order.
        dynamic_array<Transform*> stack(kMemTempAlloc);
        if (SearchObject(*start, matcher, query.single, out))
            return;
        auto pushChildren = [&stack](Transform* t) {
            if (t == nullptr)
                return;
            for (int i = t->GetChildCount(); i-- > 0;)
                stack.push_back(&t->GetChild(i));
        };
        pushChildren(start->QueryTransform());
        while (!stack.empty())
        {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& go = t->GetGameObject();
            if (!query.includeInactive && !go.IsSelfActive())
                continue; // with its whole subtree
            if (SearchObject(go, matcher, query.single, out))
                return;
            pushChildren(t);
        }
    }
    else if (query.direction == 1)
    {
        for (GameObject* go = start; go != nullptr;)
        {
            if ((query.includeInactive || go->IsActiveInHierarchy()) && SearchObject(*go, matcher, query.single, out))
                return;
            Transform* t = go->QueryTransform();
            Transform* parent = t != nullptr ? t->GetParent() : nullptr;
            go = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }
}

// A script component's wrapper is its script instance.
ManagedObject* Wrapper(Component* component)
{
    if (component->GetType()->IsDerivedFrom(MonoBehaviour::GetClassType()))
        if (ManagedObject* instance = static_cast<MonoBehaviour*>(component)->GetManagedInstance())
            return instance;
    return GetOrCreateManagedWrapper(component);
}

// The message of an ArgumentException to raise once every native local is gone (raising unwinds past
// destructors).
struct PendingRaise
{
    char message[256] = {};
};

ManagedObject* FillResultList(ManagedObject* list, const dynamic_array<Component*>& matches, PendingRaise& raise)
{
    ManagedArray items = GetManagedListItems(list);
    ManagedClass* elementClass = items != nullptr ? GetManagedArrayElementClass(items) : GetCorlibManagedClasses().object;
    dynamic_array<ManagedObject*> wrappers(kMemTempAlloc);
    for (Component* component : matches)
    {
        ManagedObject* wrapper = Wrapper(component);
        // A typed list only ever holds instances of its element class: refuse before anything changes.
        if (wrapper != nullptr && gMono.mono_object_isinst(ToMono(wrapper), ToMono(elementClass)) == nullptr)
        {
            std::snprintf(raise.message, sizeof(raise.message), "The list's element type %s cannot hold a %s.",
                          GetManagedClassName(elementClass), GetManagedClassName(GetManagedObjectClass(wrapper)));
            return nullptr;
        }
        wrappers.push_back(wrapper);
    }
    const uint32_t count = static_cast<uint32_t>(wrappers.size());
    if (items == nullptr || GetManagedArrayLength(items) < count)
    {
        items = CreateManagedArray(elementClass, sizeof(void*), count);
        SetManagedListItems(list, items);
    }
    for (uint32_t i = 0; i < count; ++i)
        StoreManagedReference(GetManagedArrayElementAddress(items, i, sizeof(void*)), wrappers[i]);
    SetManagedListSizeAndBumpVersion(list, static_cast<int32_t>(count));
    return nullptr;
}
} // namespace

namespace
{
ManagedObject* SearchAndStore(const ManagedComponentQuery& query, const SearchedType& searched, PendingRaise& raise)
{
    const Matcher matcher(searched);
    ManagedClass* klass = searched.klass;
    dynamic_array<Component*> matches(kMemTempAlloc);
    if (query.gameObject != nullptr)
        Collect(query, matcher, matches);
    if (query.single)
        return matches.empty() ? nullptr : Wrapper(matches[0]);
    if (query.resultList != nullptr)
        return FillResultList(query.resultList, matches, raise);
    ManagedClass* elementClass =
        query.typedArray ? klass : GetEngineManagedClasses()->GetClass(kEngineClass_Component);
    ManagedArray array = CreateManagedArray(elementClass, sizeof(void*), static_cast<uint32_t>(matches.size()));
    for (uint32_t i = 0; i < matches.size(); ++i)
        StoreManagedReference(GetManagedArrayElementAddress(array, i, sizeof(void*)), Wrapper(matches[i]));
    return AsManagedObject(array);
}
} // namespace

// Holds no native object that needs a destructor: the raises below unwind straight into the managed caller.
ManagedObject* GetComponentsByManagedType(const ManagedComponentQuery& query)
{
    const SearchedType searched = ResolveSearchedType(query.type);
    if (searched.klass == nullptr)
        RaiseArgumentException("%s", kComponentSearchNullTypeMessage);
    PendingRaise raise;
    ManagedObject* result = SearchAndStore(query, searched, raise);
    if (raise.message[0] != '\0')
        RaiseArgumentException("%s", raise.message);
    return result;
}

ManagedObject* GetComponentByManagedType(GameObject* gameObject, ManagedObject* type)
{
    const Type* nativeType = ResolveSearchedType(type).nativeType;
    if (nativeType != nullptr && gameObject != nullptr)
    {
        Component* component = gameObject->QueryComponentByType(nativeType);
        if (component == nullptr)
            return nullptr;
        if (ManagedObject* existing = component->GetManagedWrapperHandle().GetTarget())
            return existing;
        return GetOrCreateManagedWrapper(component);
    }
    ManagedComponentQuery query;
    query.gameObject = gameObject;
    query.type = type;
    query.single = true;
    query.includeInactive = true;
    query.typedArray = true;
    return GetComponentsByManagedType(query);
}

void ClearComponentSearchTypeCache()
{
    ClearSearchedTypes();
}
