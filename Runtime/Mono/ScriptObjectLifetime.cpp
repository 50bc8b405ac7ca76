// Script-side destruction, unloading and object queries.
#include "Runtime/Mono/ScriptObjectLifetime.h"

#include <cmath>

#include "Runtime/BaseClasses/ApplicationInfo.h"
#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kNoScriptWithThatNameFormat =
    "Instance of %s couldn't be created because there is no script with that name.";
const char* const kScriptableObjectMadeWithNewFormat =
    "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.";

namespace
{
void LogError(const char* message, Object* context = nullptr)
{
    ReportLogMessage(message, kLogModeError, "", 0, context != nullptr ? context->GetInstanceID() : 0);
}

void DisableBehaviours(GameObject& go)
{
    // Index by index: disabling runs script code that may change the list.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Behaviour::GetClassType()))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// A script object: a MonoBehaviour whose script is of the ScriptableObject kind (or the kind 2 that nothing
// makes yet).
bool IsScriptObject(Object* object)
{
    if (!object->IsDerivedFrom(MonoBehaviour::GetClassType()))
        return false;
    const int32_t kind = static_cast<MonoBehaviour*>(object)->GetScriptKind();
    return kind == kScriptKindScriptableObject || kind == 2;
}

// A MonoBehaviour made for a script, under the engine objects' label, with a new run-time id.
MonoBehaviour* NewScriptObject()
{
    const Type* type = MonoBehaviour::GetClassType();
    if (type->GetFactory() == nullptr)
        return nullptr;
    auto* behaviour = static_cast<MonoBehaviour*>(type->GetFactory()(kMemBaseObject, kCreateObjectDefault));
    if (behaviour != nullptr)
        Object::AssignNewInstanceID(behaviour);
    return behaviour;
}

// After the script was bound (its constructor ran): awakens the object and gives its script instance. An object
// that got no instance (an unusable class) is unreachable from script and is destroyed again; script code may
// also have destroyed it, so it is found again by id after each step.
ManagedObject* FinishScriptObject(MonoBehaviour* behaviour, InstanceID id, bool awake)
{
    if (FindInstanceIDInObjectMap(id) != behaviour)
        return nullptr;
    if (behaviour->GetInstance() == nullptr)
    {
        DestroyObjectImmediate(behaviour);
        return nullptr;
    }
    if (awake)
        behaviour->ResetAndAwake(true);
    return FindInstanceIDInObjectMap(id) == behaviour ? behaviour->GetInstance() : nullptr;
}

bool IsKeptInMode(Object* object, FindAllObjectsOfTypeMode mode)
{
    if ((object->GetHideFlags() & 4) != 0 && mode != kFindAllObjectsIncludingHidden)
        return false;
    if (mode != kFindSceneObjectsOnly)
        return true;
    if (object->IsPersistent())
        return false;
    if (object->IsDerivedFrom(GameObject::GetClassType()))
        return static_cast<GameObject*>(object)->IsActiveInHierarchy();
    if (IsScriptObject(object))
        return true;
    if (object->IsDerivedFrom(Component::GetClassType()))
    {
        GameObject* go = static_cast<Component*>(object)->GetGameObjectPtr();
        return go != nullptr && go->IsActiveInHierarchy();
    }
    return true;
}
} // namespace

void DestroyObjectFromScripting(int32_t instanceID, float delaySeconds)
{
    if (!IsWorldPlaying())
    {
        LogError("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                 "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = instanceID != 0 ? PPtrToObject(instanceID) : nullptr;
    if (object == nullptr)
        return;
    if (!std::isnan(delaySeconds) && delaySeconds <= 0.0f)
    {
        if (object->IsDerivedFrom(Behaviour::GetClassType()))
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFrom(GameObject::GetClassType()))
        {
            GameObject& go = *static_cast<GameObject*>(object);
            const int32_t id = go.GetInstanceID();
            DisableBehaviours(go);
            // Children by id, collected first: a disabled script may reshape the hierarchy.
            dynamic_array<int32_t> children(kMemTempAlloc);
            if (Transform* transform = go.QueryTransform())
                for (Transform* child : transform->GetChildrenInternal())
                {
                    GameObject* childObject = child->GetGameObjectPtr();
                    children.push_back(childObject != nullptr ? childObject->GetInstanceID() : 0);
                }
            for (int32_t childID : children)
                if (Object* child = childID != 0 ? FindInstanceIDInObjectMap(childID) : nullptr)
                    DisableBehaviours(*static_cast<GameObject*>(child));
            object = FindInstanceIDInObjectMap(id);
            if (object == nullptr)
                return;
        }
    }
    if (IsObjectDestroyAllowed(object))
        DestroyObjectDelayed(object, delaySeconds);
}

void DestroyImmediateFromScripting(Object* object, bool)
{
    if (IsObjectDestroyAllowed(object))
        DestroyObjectImmediate(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (object == nullptr)
        return;
    if (!object->IsPersistent())
    {
        LogError("UnloadAsset can only be used on assets;", object);
        return;
    }
    AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface();
    const bool refused = object->IsDerivedFrom(GameObject::GetClassType()) ||
                         (bundles != nullptr && bundles->IsAssetBundleType(object->GetType())) ||
                         (object->IsDerivedFrom(Component::GetClassType()) && !IsScriptObject(object));
    if (refused)
    {
        LogError("UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components "
                 "or AssetBundles",
                 object);
        return;
    }
    if (IsScriptObject(object))
    {
        // OnDisable may destroy the object itself: it is looked up again by id before the unload.
        const InstanceID id = object->GetInstanceID();
        static_cast<MonoBehaviour*>(object)->CallDisableForScriptableKind();
        object = FindInstanceIDInObjectMap(id);
        if (object == nullptr)
            return;
    }
    DeleteObjectNotPersistent(object);
}

ManagedObject* CreateScriptableObjectFromType(ManagedObject* systemType, bool awake)
{
    ManagedClass* klass = systemType != nullptr ? GetManagedClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return nullptr;
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->AssignScriptByClass(klass);
    return FinishScriptObject(behaviour, id, awake);
}

ManagedObject* CreateScriptableObjectFromName(const CoreString& className)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoScript* script = manager != nullptr ? manager->GetScriptList().FindByFullName(className) : nullptr;
    const char* name = className.c_str();
    if (script == nullptr)
    {
        LogError(Format(kNoScriptWithThatNameFormat, name).c_str());
        return nullptr;
    }
    // A script without a class has the missing-class kind, so its class is asked for first: otherwise it would
    // be refused as not deriving from ScriptableObject and the compile message could never be given.
    if (script->GetClass() == nullptr)
    {
        LogError(Format(kScriptNotCompiledFormat, name).c_str());
        return nullptr;
    }
    if (script->GetScriptKind() != kScriptKindScriptableObject)
    {
        LogError(Format(kScriptNotScriptableObjectFormat, name).c_str());
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return nullptr;
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->AssignScript(script->GetInstanceID());
    return FinishScriptObject(behaviour, id, true);
}

void BindScriptableObjectCreatedWithNew(ManagedObject* instance)
{
    if (instance == nullptr || GetManagedWrapperCachedPtr(instance) != nullptr)
        return;
    ManagedClass* klass = GetManagedObjectClass(instance);
    const char* nameSpace = GetManagedClassNamespace(klass);
    const char* name = GetManagedClassName(klass);
    const bool hasNamespace = nameSpace != nullptr && nameSpace[0] != '\0';
    const CoreString warning = Format(kScriptableObjectMadeWithNewFormat, hasNamespace ? nameSpace : "",
                                      hasNamespace ? "." : "", name, name);
    ReportLogMessage(warning.c_str(), kLogModeWarning, "", 0, 0);
    MonoBehaviour* behaviour = NewScriptObject();
    if (behaviour == nullptr)
        return;
    const InstanceID id = behaviour->GetInstanceID();
    behaviour->AssignScriptByClass(klass, instance);
    FinishScriptObject(behaviour, id, true);
}

ManagedArray FindAllObjectsOfType(ManagedObject* systemType, FindAllObjectsOfTypeMode mode)
{
    ManagedClass* klass = systemType != nullptr ? GetManagedClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        LogError("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const Type* type = GetNativeTypeForManagedClass(klass);
    if (type == nullptr)
    {
        const CoreString message = Format("FindAllObjectsOfType: The type has to be derived from TolvoEngine.Object. "
                                          "Type is %s.",
                                          GetManagedClassName(klass));
        LogError(message.c_str());
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(type, objects, true);

    ManagedObject* stackBuffer[kFindObjectsStackPointers];
    dynamic_array<ManagedObject*> heapBuffer(kMemTempAlloc);
    ManagedObject** wrappers = stackBuffer;
    if (objects.size() > static_cast<size_t>(kFindObjectsStackPointers))
    {
        heapBuffer.resize_uninitialized(objects.size());
        wrappers = heapBuffer.data();
    }
    int32_t count = 0;
    for (Object* object : objects)
    {
        if (!IsKeptInMode(object, mode))
            continue;
        ManagedObject* wrapper = GetOrCreateManagedWrapper(object);
        // Script classes share the native MonoBehaviour: the managed class tells them apart.
        if (wrapper == nullptr || !IsManagedSubclassOfClass(GetManagedObjectClass(wrapper), klass))
            continue;
        wrappers[count++] = wrapper;
    }
    return CreateManagedObjectArray(wrappers, count, klass);
}

ManagedObject* FindComponentByName(GameObject& go, const CoreString& name)
{
    const Type* type = FindTypeByName(name.c_str());
    if (type != nullptr && type->IsDerivedFrom(Component::GetClassType()))
    {
        Component* component = go.QueryComponentByType(type);
        return component != nullptr ? GetOrCreateManagedWrapper(component) : nullptr;
    }
    if (name.empty() || go.GetComponentCount() == 0)
        return nullptr;
    ManagedClass* klass = nullptr;
    MonoManager* manager = GetMonoManagerOrNull();
    if (MonoScript* script = manager != nullptr ? manager->GetScriptList().FindByFullName(name) : nullptr)
        klass = script->GetClass();
    if (klass == nullptr)
    {
        for (int i = go.GetComponentCount() - 1; i >= 0 && klass == nullptr; --i)
        {
            Component* component = go.GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::GetClassType()))
                continue;
            // The script's name, or the bound class's when the behaviour has no script object.
            auto* behaviour = static_cast<MonoBehaviour*>(component);
            if (behaviour->GetScriptFullClassName() == name)
                klass = behaviour->GetScriptClass();
        }
    }
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::GetClassType()))
            continue;
        ManagedObject* instance = static_cast<MonoBehaviour*>(component)->GetManagedInstance();
        if (instance != nullptr && IsManagedSubclassOfClass(GetManagedObjectClass(instance), klass))
            return instance;
    }
    return nullptr;
}
