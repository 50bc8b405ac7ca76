// The custom bodies of the scene, resource and async-operation bindings (SceneManager.bindings).
#include "Runtime/Export/SceneManager.gen.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/Loading/BuiltinResourceForScript.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedComponentSearch.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kSetNameOnSavedSceneFormat =
    "Setting a name on a saved scene is not allowed (the filename is used as name). Scene: '%s'";
const char* const kSetActiveSceneInvalidMessage = "SceneManager.SetActiveScene failed; invalid scene";
const char* const kSetActiveSceneNotLoadedFormat =
    "SceneManager.SetActiveScene failed; scene '%s' is not loaded and therefore cannot be set active";
const char* const kInvalidBuildIndexFormat = "GetSceneByBuildIndex: Invalid build index: %d\nTo add a scene to the "
                                             "build settings use the menu File->Build Settings...";
const char* const kSceneIndexOutOfRangeFormat = "Scene index \"%d\" is out of range.";
const char* const kSceneNameNullMessage = "The input scene name cannot be null";
const char* const kSceneNameEmptyMessage = "The input scene name cannot be empty";
const char* const kSceneNameExistsFormat = "Scene with name \"%s\" already exists";
const char* const kSceneToUnloadInvalidMessage = "Scene to unload is invalid";
const char* const kUnloadDuringPhysicsMessage =
    "Scene cannot be unloaded synchronous during physics callbacks, use UnloadSceneAsync(...)";
const char* const kMergeDestinationInvalidMessage = "DestinationScene is invalid";
const char* const kMergeDestinationNotLoadedMessage = "Destination scene is not loaded";
const char* const kMergeSourceInvalidMessage = "Source scene is invalid";
const char* const kMergeSourceNotLoadedMessage = "Source scene is not loaded";
const char* const kMoveDestinationInvalidMessage = "Destination scene is not valid";
const char* const kMoveNotRootMessage = "Gameobject is not a root in a scene";
const char* const kInputPathNullMessage = "Input path is null.";

namespace
{
// Set while the engine runs physics callbacks: a scene may then only be unloaded asynchronously.
constexpr uint32_t kExecutionRestrictionInsidePhysicsCallbacks = 2;
// The message of the null-type refusals of Resources.
const char* const kNullTypeMessage = "(null)";

bool IsLoaded(const LoadedScene* scene)
{
    return scene->GetLoadState() == kSceneLoaded;
}

// The object of an id: in memory, else loaded.
Object* ResourceObject(InstanceID id)
{
    Object* object = FindInstanceIDInObjectMap(id);
    return object != nullptr ? object : LoadObjectForInstanceID(id);
}

// The object an entry names, loaded when it is not in memory, with its dependencies made resident, and its
// wrapper; false when any of them is missing.
bool LoadResourceEntry(ResourceManager& resources, InstanceID id, Object*& object, ManagedObject*& wrapper)
{
    if (id == 0)
        return false;
    object = ResourceObject(id);
    if (object == nullptr)
        return false;
    resources.PreloadDependencies(id);
    wrapper = GetOrCreateManagedWrapper(object);
    return wrapper != nullptr;
}

// The object itself when its wrapper is of the class (or derives from it, interfaces included), else the first
// component of that type of a GameObject, else null.
Object* MatchResource(Object* object, ManagedObject* wrapper, ManagedClass* klass, ManagedObject* type)
{
    if (klass != nullptr && IsManagedSubclassOf(GetManagedObjectClass(wrapper), klass))
        return object;
    if (!object->Is<GameObject>())
        return nullptr;
    ManagedObject* component = GetComponentByManagedType(static_cast<GameObject*>(object), type);
    return component != nullptr ? GetManagedWrapperCachedPtr(component) : nullptr;
}
} // namespace

int32_t GetBuildSceneCountForScripts()
{
    const SceneManagerServices& services = GetSceneManagerServices();
    return services.getBuildSceneCount != nullptr ? services.getBuildSceneCount() : 0;
}

int32_t FindBuildSceneIndexForScripts(const CoreString& path)
{
    const SceneManagerServices& services = GetSceneManagerServices();
    return services.findBuildSceneIndex != nullptr ? services.findBuildSceneIndex(path) : -1;
}

CoreString GetBuildScenePathForScripts(int32_t buildIndex)
{
    const SceneManagerServices& services = GetSceneManagerServices();
    if (services.getBuildScenePath == nullptr || buildIndex < 0 || buildIndex >= GetBuildSceneCountForScripts())
        return CoreString();
    return services.getBuildScenePath(buildIndex);
}

ManagedObject* WrapAsyncOperation(AsyncOperation* operation, ManagedClassHandleIndex classIndex)
{
    if (operation == nullptr)
        return nullptr;
    ManagedClass* klass = GetManagedClassHandle(classIndex).m_Class;
    ManagedObject* wrapper = klass != nullptr ? CreateManagedObject(klass) : nullptr;
    if (wrapper == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    void* pointer = operation;
    std::memcpy(reinterpret_cast<char*>(wrapper) + g_BindingLayouts.firstFieldOffset, &pointer, sizeof(pointer));
    operation->SetScriptingObject(wrapper);
    return wrapper;
}

// ---- TolvoEngine.SceneManagement.Scene ----

std::optional<CoreString> Scene_GetPathInternal_Custom(int32_t sceneHandle, ManagedException&)
{
    const LoadedScene* scene = FindScriptScene(sceneHandle);
    return scene != nullptr ? std::optional<CoreString>(scene->GetPath()) : std::nullopt;
}

std::optional<CoreString> Scene_GetNameInternal_Custom(int32_t sceneHandle, ManagedException&)
{
    const LoadedScene* scene = FindScriptScene(sceneHandle);
    return scene != nullptr ? std::optional<CoreString>(scene->GetName()) : std::nullopt;
}

void Scene_SetNameInternal_Custom(int32_t sceneHandle, const CoreString& name, ManagedException& pending)
{
    LoadedScene* scene = FindScriptScene(sceneHandle);
    if (scene == nullptr)
        return;
    if (!scene->GetPath().empty())
    {
        pending = CreateInvalidOperationException(kSetNameOnSavedSceneFormat, scene->GetPath().c_str());
        return;
    }
    scene->SetName(name);
}

CoreString Scene_GetGUIDInternal_Custom(int32_t sceneHandle, ManagedException&)
{
    const LoadedScene* scene = FindScriptScene(sceneHandle);
    return GUIDToString(scene != nullptr ? scene->GetGUID() : GUID());
}

int32_t Scene_GetBuildIndexInternal_Custom(int32_t sceneHandle, ManagedException&)
{
    const LoadedScene* scene = FindScriptScene(sceneHandle);
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}

int32_t Scene_GetRootCountInternal_Custom(int32_t sceneHandle, ManagedException&)
{
    const LoadedScene* scene = FindScriptScene(sceneHandle);
    return scene != nullptr ? scene->GetRootCount() : 0;
}

// The list is filled as every list result is (its array grown when too short), never written past its array;
// an unknown handle leaves it empty.
void Scene_GetRootGameObjectsInternal_Custom(int32_t sceneHandle, ManagedObject* resultRootList,
                                             ManagedException& pending)
{
    dynamic_array<ManagedObject*> wrappers(kMemTempAlloc);
    if (const LoadedScene* scene = FindScriptScene(sceneHandle))
    {
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene->GetRoots(roots);
        for (Transform* root : roots)
        {
            if (GameObject* go = root->GetGameObjectPtr())
                wrappers.push_back(GetOrCreateManagedWrapper(go));
        }
    }
    BindingAssignObjectList(resultRootList, wrappers.data(), static_cast<uint32_t>(wrappers.size()), pending);
}

// ---- TolvoEngine.SceneManagement.SceneManager ----

int32_t SceneManager_INTERNAL_CALL_GetActiveScene_Custom(ManagedException&)
{
    return ScriptSceneHandle(GetSceneManager().GetActiveScene());
}

bool SceneManager_INTERNAL_CALL_SetActiveScene_Custom(const int32_t& sceneHandle, ManagedException& pending)
{
    LoadedScene* scene = FindScriptScene(sceneHandle);
    if (scene == nullptr)
    {
        pending = CreateArgumentException("%s", kSetActiveSceneInvalidMessage);
        return false;
    }
    if (!IsLoaded(scene))
    {
        pending = CreateArgumentException(kSetActiveSceneNotLoadedFormat, scene->GetName().c_str());
        return false;
    }
    return GetSceneManager().SetActiveScene(scene);
}

int32_t SceneManager_INTERNAL_CALL_GetSceneByBuildIndex_Custom(int32_t buildIndex, ManagedException& pending)
{
    if (buildIndex < 0 || buildIndex >= GetBuildSceneCountForScripts())
    {
        pending = CreateArgumentException(kInvalidBuildIndexFormat, buildIndex);
        return 0;
    }
    return ScriptSceneHandle(GetSceneManager().GetSceneByBuildIndex(buildIndex));
}

int32_t SceneManager_INTERNAL_CALL_GetSceneAt_Custom(int32_t index, ManagedException& pending)
{
    SceneManager& scenes = GetSceneManager();
    if (index < 0 || index >= scenes.GetSceneCount())
    {
        pending = CreateIndexOutOfRangeException(kSceneIndexOutOfRangeFormat, index);
        return 0;
    }
    return ScriptSceneHandle(scenes.GetSceneAt(index));
}

ManagedObject* SceneManager_LoadSceneAsyncNameIndexInternal_Custom(const CoreString& sceneName,
                                                                   int32_t sceneBuildIndex, bool isAdditive,
                                                                   bool mustCompleteNextFrame, ManagedException&)
{
    const SceneLoadMode mode = isAdditive ? kSceneLoadAdditive : kSceneLoadSingle;
    return WrapAsyncOperation(
        GetSceneManager().LoadSceneByNameOrIndex(sceneName, sceneBuildIndex, mode, mustCompleteNextFrame),
        kManagedClass_Core_AsyncOperation);
}

int32_t SceneManager_INTERNAL_CALL_CreateScene_Custom(const CoreString* sceneName, ManagedException& pending)
{
    if (sceneName == nullptr)
    {
        pending = CreateArgumentNullException(kSceneNameNullMessage);
        return 0;
    }
    const CoreString& name = *sceneName;
    if (name.empty())
    {
        pending = CreateArgumentException("%s", kSceneNameEmptyMessage);
        return 0;
    }
    SceneManager& scenes = GetSceneManager();
    if (scenes.GetSceneByName(name) != nullptr)
    {
        pending = CreateArgumentException(kSceneNameExistsFormat, name.c_str());
        return 0;
    }
    LoadedScene* scene = scenes.CreateScene();
    scene->SetName(name);
    return scene->GetHandle();
}

bool SceneManager_INTERNAL_CALL_UnloadSceneInternal_Custom(const int32_t& sceneHandle, ManagedException& pending)
{
    LoadedScene* scene = FindScriptScene(sceneHandle);
    if (scene == nullptr)
    {
        pending = CreateArgumentException("%s", kSceneToUnloadInvalidMessage);
        return false;
    }
    return GetSceneManager().UnloadSceneSync(scene);
}

ManagedObject* SceneManager_INTERNAL_CALL_UnloadSceneAsyncInternal_Custom(const int32_t& sceneHandle,
                                                                          ManagedException& pending)
{
    LoadedScene* scene = FindScriptScene(sceneHandle);
    if (scene == nullptr)
    {
        pending = CreateArgumentException("%s", kSceneToUnloadInvalidMessage);
        return nullptr;
    }
    return WrapAsyncOperation(GetSceneManager().UnloadSceneAsync(scene), kManagedClass_Core_AsyncOperation);
}

ManagedObject* SceneManager_UnloadSceneNameIndexInternal_Custom(const CoreString& sceneName, int32_t sceneBuildIndex,
                                                                bool immediately, bool& outSuccess,
                                                                ManagedException& pending)
{
    if (immediately && (GetExecutionRestrictions() & kExecutionRestrictionInsidePhysicsCallbacks) != 0)
    {
        pending = CreateInvalidOperationException("%s", kUnloadDuringPhysicsMessage);
        return nullptr;
    }
    SceneManager& scenes = GetSceneManager();
    LoadedScene* scene = nullptr;
    if (sceneBuildIndex == -1)
    {
        const SceneManagerServices& services = GetSceneManagerServices();
        if (sceneName.find('/') != CoreString::npos)
            scene = scenes.GetSceneByPath(services.sceneNameToPath != nullptr ? services.sceneNameToPath(sceneName)
                                                                               : sceneName);
        else
            scene = scenes.GetSceneByName(sceneName);
    }
    else
    {
        scene = scenes.GetSceneByBuildIndex(sceneBuildIndex);
    }
    if (scene == nullptr)
    {
        pending = CreateArgumentException("%s", kSceneToUnloadInvalidMessage);
        return nullptr;
    }
    if (immediately)
    {
        outSuccess = scenes.UnloadSceneSync(scene);
        return nullptr;
    }
    outSuccess = false;
    ManagedObject* operation =
        WrapAsyncOperation(scenes.UnloadSceneAsync(scene), kManagedClass_Core_AsyncOperation);
    outSuccess = operation != nullptr;
    return operation;
}

void SceneManager_INTERNAL_CALL_MergeScenes_Custom(const int32_t& sourceScene, const int32_t& destinationScene,
                                                   ManagedException& pending)
{
    LoadedScene* destination = FindScriptScene(destinationScene);
    LoadedScene* source = FindScriptScene(sourceScene);
    const char* refusal = destination == nullptr ? kMergeDestinationInvalidMessage
                          : !IsLoaded(destination) ? kMergeDestinationNotLoadedMessage
                          : source == nullptr      ? kMergeSourceInvalidMessage
                          : !IsLoaded(source)      ? kMergeSourceNotLoadedMessage
                                                   : nullptr;
    if (refusal != nullptr)
    {
        pending = CreateArgumentException("%s", refusal);
        return;
    }
    if (source != destination)
        GetSceneManager().MergeScenes(source, destination);
}

void SceneManager_INTERNAL_CALL_MoveGameObjectToScene_Custom(GameObject* go, const int32_t& sceneHandle,
                                                             ManagedException& pending)
{
    LoadedScene* scene = FindScriptScene(sceneHandle);
    if (scene == nullptr)
    {
        pending = CreateArgumentException("%s", kMoveDestinationInvalidMessage);
        return;
    }
    if (scene->GetLoadState() == kSceneNotLoaded)
    {
        pending = CreateArgumentException("%s", kMergeDestinationNotLoadedMessage);
        return;
    }
    if (go == nullptr)
    {
        pending = CreateNullReferenceForObject(nullptr);
        return;
    }
    Transform* transform = go->QueryTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        pending = CreateArgumentException("%s", kMoveNotRootMessage);
        return;
    }
    GetSceneManager().MoveGameObjectToScene(go, scene);
}

// ---- TolvoEngine.Resources ----

ManagedArray Resources_FindObjectsOfTypeAll_Custom(ManagedObject* type, ManagedException&)
{
    return FindAllObjectsOfType(type, kFindAllObjectsIncludingHidden);
}

ManagedObject* Resources_GetBuiltinResource_Custom(ManagedObject* type, const CoreString& path,
                                                   ManagedException& pending)
{
    if (type == nullptr)
    {
        pending = CreateNullReferenceException("%s", kNullTypeMessage);
        return nullptr;
    }
    if (path.empty())
    {
        pending = CreateArgumentException("%s", kInvalidBuiltinResourcePathMessage);
        return nullptr;
    }
    return GetBuiltinResourceForScript(type, path);
}

// The path is a key of the resource table only: nothing is opened by it.
Object* Resources_Load_Custom(const CoreString& path, ManagedObject* systemTypeInstance, ManagedException& pending)
{
    if (systemTypeInstance == nullptr)
    {
        pending = CreateNullReferenceException("%s", kNullTypeMessage);
        return nullptr;
    }
    ManagedClass* klass = GetManagedClassFromSystemType(systemTypeInstance);
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    CoreString key(path);
    ConvertSeparatorsToSlashes(key);
    const ResourceManager::Range range = resources->GetPathRange(key);
    for (auto it = range.first; it != range.second; ++it)
    {
        Object* object = nullptr;
        ManagedObject* wrapper = nullptr;
        if (!LoadResourceEntry(*resources, it->second.GetInstanceID(), object, wrapper))
            continue;
        if (Object* match = MatchResource(object, wrapper, klass, systemTypeInstance))
            return match;
    }
    return nullptr;
}

ManagedArray Resources_LoadAll_Custom(const CoreString* path, ManagedObject* systemTypeInstance,
                                      ManagedException& pending)
{
    if (path == nullptr)
    {
        pending = CreateArgumentException("%s", kInputPathNullMessage);
        return nullptr;
    }
    if (systemTypeInstance == nullptr)
    {
        pending = CreateNullReferenceException("%s", kNullTypeMessage);
        return nullptr;
    }
    ManagedClass* klass = GetManagedClassFromSystemType(systemTypeInstance);
    CoreString folder(*path);
    ConvertSeparatorsToSlashes(folder);
    dynamic_array<InstanceID> found(kMemTempAlloc);
    if (ResourceManager* resources = GetResourceManager())
    {
        const ResourceManager::Range all = resources->GetAllResources();
        for (auto it = all.first; it != all.second; ++it)
        {
            if (!IsPathInFolder(it->first, folder))
                continue;
            Object* object = nullptr;
            ManagedObject* wrapper = nullptr;
            if (!LoadResourceEntry(*resources, it->second.GetInstanceID(), object, wrapper))
                continue;
            if (Object* match = MatchResource(object, wrapper, klass, systemTypeInstance))
                found.push_back(match->GetInstanceID());
        }
    }
    ManagedArray result = CreateBindingArray(FindManagedClassForNativeType(Object::GetClassType()), sizeof(void*),
                                             static_cast<uint32_t>(found.size()), pending);
    if (result == nullptr)
        return nullptr;
    for (size_t i = 0; i < found.size(); ++i)
        SetManagedArrayObjectElement(result, static_cast<uint32_t>(i), BindingReturnObject(ResourceObject(found[i])));
    return result;
}

// ---- TolvoEngine.AsyncOperation ----

// The managed handle gives back its reference (the managed side then clears its pointer); the last reference
// destroys the operation.
void AsyncOperation_InternalDestroy_Custom(AsyncOperation* self, ManagedException&)
{
    if (self == nullptr)
        return;
    self->ReleaseScriptingObject();
    self->Release();
}

// A negative priority is reported even when the handle turns out empty.
void AsyncOperation_set_priority_Custom(AsyncOperation* self, int32_t value, ManagedException& pending)
{
    if (self != nullptr)
    {
        SetAsyncOperationPriorityFromScripts(*self, value);
        return;
    }
    if (value < 0)
        ErrorString(kNegativePriorityMessage);
    pending = CreateNullReferenceException("%s", kBindingNull_GetRef);
}
