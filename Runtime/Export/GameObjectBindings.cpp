// The GameObject family's hand-written pieces: component adding with the refusals scripts see, the fast
// component path, tags by name and the custom rows of the table.
#include "Runtime/Export/GameObjectBindings.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Export/GameObject.gen.h"
#include "Runtime/Loading/LoadedScene.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/TransformPath.h"

const char* const kAddComponentInvalidTypeMessage = "AddComponent asking for invalid type";
const char* const kAddComponentMonoBehaviourMessage =
    "AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it "
    "instead.";
const char* const kAddComponentNotEngineTypeFormat = "AddComponent asking for \"%s\" which is not a Tolvo engine type.";
const char* const kTagNullOrEmptyMessage = "Tag: tag name is null or empty.";
const char* const kTagNotDefinedFormat = "Tag: %s is not defined.";
const char* const kUndefinedTagMessage = "GameObject has undefined tag!";

namespace
{
int32_t ContextID(Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

ManagedClass* EngineMonoBehaviourClass()
{
    EngineManagedClasses* engine = GetEngineManagedClassesOrNull();
    return engine != nullptr ? engine->GetClass(kEngineClass_MonoBehaviour) : nullptr;
}

// The tag id of a name, or kUndefinedTag; no tag manager knows no tag.
uint32_t LookUpTag(const CoreString& name)
{
    TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->StringToTag(name) : TagManager::kUndefinedTag;
}
} // namespace

ManagedObject* AddComponentByTypeFromScripting(GameObject& go, ManagedObject* systemType)
{
    ManagedClass* klass = systemType != nullptr ? GetManagedClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        ReportLogMessage(kAddComponentInvalidTypeMessage, kLogModeWarning, "", __LINE__, go.GetInstanceID());
        return nullptr;
    }
    ManagedClass* monoBehaviour = EngineMonoBehaviourClass();
    const Type* type = nullptr;
    ManagedClass* scriptClass = nullptr;
    if (klass == monoBehaviour)
    {
        ReportLogMessage(kAddComponentMonoBehaviourMessage, kLogModeError, "", __LINE__, go.GetInstanceID());
        return nullptr;
    }
    if (monoBehaviour != nullptr && IsManagedSubclassOfClass(klass, monoBehaviour))
    {
        MonoManager* manager = GetMonoManagerOrNull();
        if (manager != nullptr && manager->GetScriptList().FindByClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        type = MonoBehaviour::GetClassType();
        scriptClass = klass;
    }
    else
    {
        type = FindTypeByName(GetManagedClassName(klass));
        if (type == nullptr)
        {
            const CoreString text = Format(kAddComponentNotEngineTypeFormat, GetManagedClassName(klass));
            ReportLogMessage(text.c_str(), kLogModeWarning, "", __LINE__, go.GetInstanceID());
            return nullptr;
        }
    }
    CoreString error(kMemString);
    Component* component = AddComponentWithType(go, type, scriptClass, &error);
    if (component == nullptr)
    {
        if (!error.empty())
            ReportLogMessage(error.c_str(), kLogModeLog, "", __LINE__, go.GetInstanceID());
        return nullptr;
    }
    return GetOrCreateManagedWrapper(component);
}

ManagedObject* AddComponentByNameFromScripting(GameObject& go, const CoreString& className)
{
    CoreString error(kMemString);
    Component* component = AddComponentByName(go, className.c_str(), &error);
    if (component == nullptr)
    {
        ReportLogMessage(error.c_str(), kLogModeLog, "", __LINE__, go.GetInstanceID());
        return nullptr;
    }
    return GetOrCreateManagedWrapper(component);
}

ManagedObject* FindComponentsFromScripting(GameObject* go, ManagedObject* systemType, bool single, bool recursive,
                                           bool includeInactive, int32_t direction, bool typedArray,
                                           ManagedObject* resultList)
{
    ManagedComponentQuery query;
    query.gameObject = go;
    query.type = systemType;
    query.resultList = resultList;
    query.single = single;
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.typedArray = typedArray;
    return GetComponentsByManagedType(query);
}

void GetComponentFastPathFromScripting(GameObject* go, ManagedObject* wrapper, ManagedObject* systemType,
                                       intptr_t oneFurtherThanResult, ManagedException& pending)
{
    // The caller's slot is the pointer-sized field right before the address it passes.
    ManagedObject** slot = reinterpret_cast<ManagedObject**>(oneFurtherThanResult) - 1;
    if (go == nullptr)
    {
        *slot = nullptr;
        pending = CreateNullReferenceForObject(wrapper);
        return;
    }
    *slot = GetComponentByManagedType(go, systemType);
}

int32_t GetTagIDForScriptingLogged(const CoreString& name, GameObject* context)
{
    if (name.empty())
    {
        ReportLogMessage(kTagNullOrEmptyMessage, kLogModeError, "", __LINE__, ContextID(context));
        return -1;
    }
    const uint32_t tag = LookUpTag(name);
    if (tag == TagManager::kUndefinedTag)
    {
        const CoreString text = Format(kTagNotDefinedFormat, name.c_str());
        ReportLogMessage(text.c_str(), kLogModeError, "", __LINE__, ContextID(context));
        return -1;
    }
    return static_cast<int32_t>(tag);
}

int32_t GetTagIDForScripting(const CoreString& name, ManagedException& pending)
{
    if (name.empty())
    {
        pending = CreateArgumentException("%s", kTagNullOrEmptyMessage);
        return -1;
    }
    const uint32_t tag = LookUpTag(name);
    if (tag == TagManager::kUndefinedTag)
    {
        pending = CreateTolvoException(kTagNotDefinedFormat, name.c_str());
        return -1;
    }
    return static_cast<int32_t>(tag);
}

GameObject* FindActiveGameObjectFromScripting(const CoreString& path)
{
    Transform* found = FindTransformByAbsolutePath(path.c_str());
    return found != nullptr ? found->GetGameObjectPtr() : nullptr;
}

int32_t GetSceneHandleOfGameObject(GameObject& go)
{
    Transform* transform = go.QueryTransform();
    LoadedScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    return scene != nullptr ? scene->GetHandle() : 0;
}

// ---- custom rows ----

void GameObject_Internal_CreateGameObject_Custom(ManagedObject* self, ManagedObject* name, ManagedException&)
{
    // A null name (not an empty one) gives the default name.
    const CoreString converted = name != nullptr ? ManagedStringRefToUtf8(reinterpret_cast<ManagedString>(name))
                                                 : CoreString("New Game Object");
    GameObject* go = CreateGameObject(converted, "Transform", nullptr);
    if (go != nullptr)
        BindManagedWrapper(self, go);
}

void GameObject_GetComponentFastPath_Custom(ManagedObject* self, ManagedObject* type, intptr_t oneFurtherThanResultValue,
                                            ManagedException& pending)
{
    ManagedException ignored = nullptr;
    GameObject* go = BindingOptionalObject<GameObject>(self, ignored);
    GetComponentFastPathFromScripting(go, self, type, oneFurtherThanResultValue, pending);
}

CoreString GameObject_get_tag_Custom(GameObject* self, ManagedException& pending)
{
    TagManager* tags = GetTagManager();
    CoreString name = tags != nullptr ? tags->TagToString(self->GetTag()) : CoreString();
    if (name.empty())
        pending = CreateTolvoException("%s", kUndefinedTagMessage);
    return name;
}

void GameObject_set_tag_Custom(GameObject* self, const CoreString& value, ManagedException&)
{
    const int32_t tag = GetTagIDForScriptingLogged(value, self);
    if (tag >= 0)
        self->SetTag(static_cast<uint16_t>(tag));
}

bool GameObject_CompareTag_Custom(ManagedObject* self, const CoreString& tag, ManagedException& pending)
{
    ManagedException ignored = nullptr;
    GameObject* go = BindingOptionalObject<GameObject>(self, ignored);
    const int32_t id = GetTagIDForScriptingLogged(tag, go);
    if (id < 0)
        return false;
    if (go == nullptr)
    {
        pending = CreateNullReferenceForObject(self);
        return false;
    }
    return go->GetTag() == static_cast<uint32_t>(id);
}

GameObject* GameObject_FindGameObjectWithTag_Custom(const CoreString& tag, ManagedException& pending)
{
    const int32_t id = GetTagIDForScripting(tag, pending);
    return id >= 0 ? FindGameObjectWithTag(static_cast<uint16_t>(id)) : nullptr;
}

ManagedArray GameObject_FindGameObjectsWithTag_Custom(const CoreString& tag, ManagedException& pending)
{
    const int32_t id = GetTagIDForScripting(tag, pending);
    if (id < 0)
        return nullptr;
    dynamic_array<GameObject*> found(kMemTempAlloc);
    if (ActiveGameObjectLists* lists = GetActiveGameObjectLists())
    {
        for (GameObjectListNode* node = lists->tagged.next; node != nullptr && node != &lists->tagged;
             node = node->next)
        {
            if (node->owner != nullptr && node->owner->GetTag() == static_cast<uint32_t>(id))
                found.push_back(node->owner);
        }
    }
    ManagedArray array = CreateBindingArray(GetManagedClassForNativeTypeIndex(GameObject::GetClassType()),
                                            sizeof(ManagedObject*), found.size(), pending);
    if (array == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < found.size(); ++i)
        SetManagedArrayObjectElement(array, i, GetOrCreateManagedWrapper(found[i]));
    return array;
}
