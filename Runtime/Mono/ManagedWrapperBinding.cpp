// Managed wrappers and the class mapping.
#include "Runtime/Mono/ManagedWrapperBinding.h"

#include <cstring>

#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"

ManagedObject* GetOrCreateManagedWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Read without the lock: when two threads race, BindManagedWrapper decides under it.
    if (ManagedObject* existing = object->GetManagedWrapperHandle().GetTarget())
        return existing;
    if (object->HasScriptInstance())
        return nullptr;
    ManagedClass* klass = FindManagedClassForNativeType(object->GetType());
    if (klass == nullptr)
        return nullptr;
    // The loser of a race gets the wrapper that won.
    return CreateManagedWrapperObject(klass, object);
}

ManagedObject* BindManagedWrapper(ManagedObject* wrapper, Object* object)
{
    if (object == nullptr)
        return nullptr;
    ObjectMapAutoLock lock;
    if (ManagedObject* existing = object->GetManagedWrapperHandle().GetTarget())
        return existing;
    if (wrapper == nullptr)
        return nullptr;
    if (GetManagedLayouts().objectHeaderSize > 0)
        SetManagedWrapperCachedPtr(wrapper, object);
    object->SetManagedWrapper(wrapper);
    return wrapper;
}

int32_t GetInstanceIDOfManagedObject(ManagedObject* wrapper)
{
    if (wrapper == nullptr || GetManagedLayouts().objectHeaderSize <= 0)
        return 0;
    // Only engine objects keep a native pointer in their first field.
    ManagedClass* engineObject = GetEngineManagedObjectClass();
    if (engineObject != nullptr && !IsManagedSubclassOfClass(GetManagedObjectClass(wrapper), engineObject))
        return 0;
    Object* object = GetManagedWrapperCachedPtr(wrapper);
    return object != nullptr ? object->GetInstanceID() : 0;
}

ManagedClass* FindManagedClassForNativeType(const Type* type)
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->FindManagedClassForNativeType(type) : nullptr;
}

ManagedClass* GetManagedClassForNativeTypeIndex(const Type* type)
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr || type == nullptr)
        return nullptr;
    return manager->GetManagedClassForNativeTypeIndex(type->GetRuntimeTypeIndex());
}

const Type* GetNativeTypeForManagedClass(ManagedClass* klass)
{
    EngineManagedClasses* engine = GetEngineManagedClassesOrNull();
    if (engine == nullptr)
        return nullptr;
    ManagedClass* engineObject = engine->GetClass(kEngineClass_Object);
    ManagedClass* monoBehaviour = engine->GetClass(kEngineClass_MonoBehaviour);
    ManagedClass* scriptableObject = engine->GetClass(kEngineClass_ScriptableObject);
    for (; klass != nullptr; klass = GetManagedClassParent(klass))
    {
        if (engineObject == nullptr || !IsManagedSubclassOfClass(klass, engineObject))
            return nullptr;
        const char* name = GetManagedClassName(klass);
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(GetManagedClassNamespace(klass), "TolvoEngine") == 0)
            name = "MonoBehaviour";
        const Type* type = FindTypeByName(name);
        if (type == nullptr)
            continue;
        const bool scriptClass = (monoBehaviour != nullptr && IsManagedSubclassOfClass(klass, monoBehaviour)) ||
                                 (scriptableObject != nullptr && IsManagedSubclassOfClass(klass, scriptableObject));
        // A game class named like an engine class does not stand for it.
        if (scriptClass == type->IsDerivedFrom(MonoBehaviour::GetClassType()))
            return type;
    }
    return nullptr;
}

ManagedArray CreateManagedObjectArray(ManagedObject* const* values, int32_t count, ManagedClass* elementClass)
{
    const uint32_t length = count > 0 ? static_cast<uint32_t>(count) : 0;
    ManagedArray array = CreateManagedArray(elementClass, static_cast<int32_t>(sizeof(ManagedObject*)), length);
    if (array == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < length; ++i)
        SetManagedArrayObjectElement(array, i, values[i]);
    return array;
}

ManagedMethod* FindManagedMethodByClassName(const char* assemblyName, const char* nameSpace, const char* className,
                                            const char* methodName)
{
    return FindManagedMethodInClass(FindTopLevelManagedClass(assemblyName, nameSpace, className), methodName);
}

ManagedMethod* FindManagedMethodIncludingBases(ManagedClass* klass, const char* name, int32_t flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    if ((flags & kManagedMethodNoBaseClasses) != 0)
    {
        ManagedMethod* own =
            FindManagedMethodWithSignature(klass, name, -1, flags & ~kManagedMethodNoBaseClasses, nullptr);
        return own != nullptr && GetManagedMethodClass(own) == klass ? own : nullptr;
    }
    return FindManagedMethodWithSignature(klass, name, -1, flags, nullptr);
}

ManagedMethod* FindManagedMethodBelow(const char* name, ManagedClass* klass, ManagedClass* stopClass)
{
    for (; klass != nullptr && klass != stopClass; klass = GetManagedClassParent(klass))
        if (ManagedMethod* method =
                FindManagedMethodWithSignature(klass, name, -1, kManagedMethodNoBaseClasses, nullptr))
            return method;
    return nullptr;
}

ManagedClass* GetFirstNonGenericManagedClass(ManagedClass* klass, ManagedClass* stopClass)
{
    for (; klass != nullptr; klass = GetManagedClassParent(klass))
    {
        if (klass == stopClass)
            return stopClass;
        if (!IsManagedClassGeneric(klass) && !IsManagedClassInflated(klass))
            return klass;
    }
    return stopClass;
}
