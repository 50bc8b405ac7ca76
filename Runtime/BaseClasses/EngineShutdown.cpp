#include "Runtime/BaseClasses/EngineShutdown.h"

#include <algorithm>

#include "Runtime/BaseClasses/BuiltinResourceManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ReportOnce.h"
#include "Runtime/Mono/ExecutionOrderTable.h"
#include "Runtime/Mono/MonoBehaviourDisableMessages.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
enum : int
{
    kDontSaveHideFlag = 4
};

void Run(void (*hook)())
{
    if (hook != nullptr)
        hook();
}

bool HasDontSave(const Object& object)
{
    return (object.GetHideFlags() & kDontSaveHideFlag) != 0;
}

bool IsRoot(GameObject& go)
{
    Transform* transform = go.QueryTransform();
    return transform == nullptr || transform->GetParent() == nullptr;
}

void CollectAllIDs(dynamic_array<InstanceID>& ids)
{
    ids.clear();
    Object::FindInstanceIDsOfType(Object::GetClassType(), ids);
}
} // namespace

EngineCleanupHooks& GetEngineCleanupHooks()
{
    static EngineCleanupHooks s_Hooks;
    return s_Hooks;
}

bool& GraphicsInitializedFlag()
{
    static bool s_Initialized = false;
    return s_Initialized;
}

void DestroyAllObjectsAtShutdown()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    const EngineCleanupHooks& hooks = GetEngineCleanupHooks();
    callbacks.shutdownBeforeDestroyObjects.Invoke();

    // Roots, twice: first those that are not hidden, then (with the notifications) the hidden ones too.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (int pass = 0; pass < 2; ++pass)
    {
        ids.clear();
        Object::FindInstanceIDsOfType(GameObject::GetClassType(), ids);
        for (InstanceID id : ids)
        {
            Object* object = FindInstanceIDInObjectMap(id);
            if (object == nullptr || object->GetType() != GameObject::GetClassType() || object->IsPersistent())
                continue;
            GameObject& go = static_cast<GameObject&>(*object);
            if (pass == 0 && HasDontSave(go))
                continue;
            if (pass == 1 && go.QueryTransform() == nullptr)
                continue;
            if (IsRoot(go))
                DestroyObjectImmediate(&go);
        }
    }

    // Script components no GameObject destruction reached hear their disable notification, in execution order.
    ids.clear();
    Object::FindInstanceIDsOfType(MonoBehaviour::GetClassType(), ids);
    std::stable_sort(ids.begin(), ids.end(), &CompareByExecutionOrder);
    for (InstanceID id : ids)
    {
        Object* object = PPtrToObject(id);
        if (object != nullptr && object->IsDerivedFrom(MonoBehaviour::GetClassType()) &&
            !static_cast<MonoBehaviour*>(object)->IsAddedToManager())
            InvokeDisableMessages(*static_cast<MonoBehaviour*>(object));
    }

    LockObjectMap();
    Run(hooks.clearTextRenderingCaches);
    Run(hooks.destroyTempRenderTextures);
    Run(hooks.forgetShaderRuntimeTemporaryTexture);

    CollectAllIDs(ids);
    for (InstanceID id : ids)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object != nullptr && !object->IsDerivedFrom(GameManager::GetClassType()) && !HasDontSave(*object))
            DeleteObjectMapAlreadyLocked(object);
    }
    callbacks.shutdownAfterDestroyObjects.Invoke();
    CollectAllIDs(ids);
    for (InstanceID id : ids)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object != nullptr && !object->IsDerivedFrom(GameManager::GetClassType()))
            DeleteObjectMapAlreadyLocked(object);
    }
    // Managers from the last slot down to slot 1; slot 0's manager goes with whatever is left.
    for (int slot = kGameManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetGameManagerByIndex(slot);
        if (manager == nullptr)
            continue;
        if (SerializedObjectManager* files = GetSerializedObjectManagerIfExists())
            files->ForgetInstanceID(manager->GetInstanceID(), false);
        DeleteObjectMapAlreadyLocked(manager);
        SetGameManagerByIndex(slot, nullptr);
    }
    CollectAllIDs(ids);
    for (InstanceID id : ids)
        DeleteObjectMapAlreadyLocked(FindInstanceIDInObjectMap(id));
    UnlockObjectMap();
    callbacks.shutdownLast.Invoke();
}

void CleanupEngine()
{
    const EngineCleanupHooks& hooks = GetEngineCleanupHooks();
    if (hooks.hasGraphicsDevice != nullptr && hooks.hasGraphicsDevice())
        Run(hooks.finishRendering);
    DestroyAllObjectsAtShutdown();
    Run(hooks.releaseSerializedFileScratchBuffer);
    Run(hooks.destroyManagedAttributeManager);
    GetExecutionOrderTable().Clear();
    GetMessageDispatchTable().Clear();
    if (TypeRegistry* registry = TypeRegistry::Get())
        registry->RunClassCleanupCallbacks();
    if (ModuleRegistry* modules = ModuleRegistry::GetIfExists())
        modules->GetCleanupCallbacks().Invoke();
    Run(hooks.releaseLightProbeProxyVolumeResources);
    Run(hooks.destroyRenderBufferManager);
    CleanupEngineGraphics();
    Run(hooks.shutdownPlatformServices);
    Run(hooks.destroyScreenManager);
    ShutdownJobWorkers();
}

void CleanupEngineGraphics()
{
    if (!GraphicsInitializedFlag())
        return;
    const EngineCleanupHooks& hooks = GetEngineCleanupHooks();
    Run(hooks.cleanupShaderSystem);
    Run(hooks.forgetMeshGPUBuffers);
    GetBuiltinResourceManager()->DestroyAllResources();
    Run(hooks.destroyMaterialGlobals);
    Run(hooks.destroyGlobalShaderState);
    Run(hooks.destroySharedGraphicsState);
    Run(hooks.destroyGfxDevice);
    GraphicsInitializedFlag() = false;
}

void CleanupAfterLoad()
{
    const EngineCleanupHooks& hooks = GetEngineCleanupHooks();
    GetEngineCallbacks().afterSceneLoadCleanup.Invoke();
    Run(hooks.garbageCollectTempRenderTextures);
    Run(hooks.invalidateGraphicsState);
    ClearReportedOnceMessages();
    if (const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices())
        runtime->collectGarbage();
    Run(hooks.updateAllRenderers);
    if (Object* physics = GetGameManagerByIndex(kPhysicsManagerSlot))
        physics->AwakeFromLoad(0);
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(kDelayedCallLoadMask);
    Run(hooks.applyQualitySettings);
}

void CollectSceneGameObjectInstanceIDs(dynamic_array<InstanceID>& out)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), objects);
    for (Object* object : objects)
    {
        if (!object->IsPersistent() && !HasDontSave(*object))
            out.push_back(object->GetInstanceID());
    }
}

void ClearIntermediateRenderersCallback()
{
    Run(GetEngineCleanupHooks().clearIntermediateRenderers);
}

void WarmupPreloadedShadersCallback()
{
    Run(GetEngineCleanupHooks().warmupPreloadedShaders);
}
