// ScriptingRuntimeServices over the running Mono runtime: static and instance invocation, the liveness walk
// (the runtime library's walk over object graphs and statics), managed strings, strong handles, the full
// collection and the managed SceneManager notifications. Engine classes and methods are looked up once per
// assembly load through the class-cache passes, never at the point of use.
#include "Runtime/Mono/MonoScriptingRuntimeServices.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"

namespace
{
ManagedClass* FindTopLevelClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    return FindTopLevelManagedClass(assemblyName, nameSpace, className);
}

ManagedMethod* FindMethod(ManagedClass* klass, const char* methodName, int32_t parameterCount)
{
    return klass != nullptr ? FindManagedMethod(klass, methodName, parameterCount) : nullptr;
}

bool InvokeStatic(ManagedMethod* method)
{
    if (method == nullptr)
        return false;
    ManagedException exception = nullptr;
    ManagedInvocation(method).InvokeVoid(&exception);
    return exception == nullptr;
}

bool InvokeInstanceMethod(ManagedObject* instance, const char* methodName, int32_t contextInstanceID)
{
    if (instance == nullptr)
        return false;
    ManagedInvocation invocation = ManagedInvocation::ManagedInvocationByName(instance, methodName);
    if (invocation.m_Method == nullptr)
        return false;
    invocation.m_LogContext = contextInstanceID;
    ManagedException exception = nullptr;
    invocation.InvokeVoid(&exception);
    return exception == nullptr;
}

ManagedClass* GetEngineObjectClass()
{
    return GetEngineManagedObjectClass();
}

int32_t GetManagedObjectInstanceID(ManagedObject* object)
{
    return GetInstanceIDOfManagedObject(object);
}

// Walks in progress, by handle (slot index + 1). Walks run on the main thread, so no lock.
struct LivenessWalk
{
    MonoTolvoLivenessState* state = nullptr;
    ManagedLivenessNotifyCallback second = nullptr;
    void* userData = nullptr;
};
constexpr int32_t kMaxLivenessWalks = 4;
LivenessWalk s_Walks[kMaxLivenessWalks];

LivenessWalk* FindWalk(int32_t walk)
{
    if (walk < 1 || walk > kMaxLivenessWalks || s_Walks[walk - 1].state == nullptr)
        return nullptr;
    return &s_Walks[walk - 1];
}

int32_t LivenessBegin(ManagedClass* filter, int32_t maxObjectCount, ManagedLivenessReportCallback report,
                      void* userData, ManagedLivenessNotifyCallback first, ManagedLivenessNotifyCallback second)
{
    int32_t slot = 0;
    while (slot < kMaxLivenessWalks && s_Walks[slot].state != nullptr)
        ++slot;
    if (slot == kMaxLivenessWalks)
        return 0;
    gMono.mono_tolvo_liveness_stop_gc_world();
    MonoTolvoLivenessState* state = gMono.mono_tolvo_liveness_calculation_begin(
        ToMono(filter), maxObjectCount > 0 ? static_cast<uint32_t>(maxObjectCount) : 0,
        reinterpret_cast<MonoTolvoLivenessCallback>(report), userData);
    if (state == nullptr)
    {
        gMono.mono_tolvo_liveness_start_gc_world();
        return 0;
    }
    s_Walks[slot] = LivenessWalk{state, second, userData};
    if (first != nullptr)
        first(userData);
    return slot + 1;
}

void LivenessFromRoot(ManagedObject* root, int32_t walk)
{
    LivenessWalk* found = FindWalk(walk);
    if (found != nullptr && root != nullptr)
        gMono.mono_tolvo_liveness_calculation_from_root(ToMono(root), found->state);
}

void LivenessFromStatics(int32_t walk)
{
    if (LivenessWalk* found = FindWalk(walk))
        gMono.mono_tolvo_liveness_calculation_from_statics(found->state);
}

void LivenessEnd(int32_t walk)
{
    LivenessWalk* found = FindWalk(walk);
    if (found == nullptr)
        return;
    gMono.mono_tolvo_liveness_finalize(found->state);
    gMono.mono_tolvo_liveness_calculation_end(found->state);
    gMono.mono_tolvo_liveness_free_struct(found->state);
    const LivenessWalk ended = *found;
    *found = LivenessWalk();
    gMono.mono_tolvo_liveness_start_gc_world();
    if (ended.second != nullptr)
        ended.second(ended.userData);
}

void ForEachBehaviourManagedRoot(Object* behaviour, ManagedRootVisitor visit, void* userData)
{
    if (behaviour == nullptr || visit == nullptr)
        return;
    // Coroutines join here once they exist; today a behaviour's only root is its instance.
    if (ManagedObject* instance = GetOrCreateManagedWrapper(behaviour))
        visit(instance, userData);
}

void CollectGarbage()
{
    CollectManagedGarbage(GetManagedGCMaxGeneration());
}

int32_t StringLength(ScriptingStringPtr string)
{
    return static_cast<int32_t>(GetManagedStringLength(string));
}

const uint16_t* StringChars(ScriptingStringPtr string)
{
    return string != nullptr ? GetManagedStringChars(string) : nullptr;
}

CoreString StringToUtf8(ScriptingStringPtr string)
{
    return ManagedStringToUtf8(string);
}

ScriptingStringPtr CreateString(const char* utf8)
{
    return MonoCreateString(utf8);
}

ScriptingStrongHandle AcquireStrongHandle(ManagedObject* object)
{
    if (object == nullptr)
        return 0;
    return gMono.mono_gchandle_new(ToMono(object), 1);
}

void ReleaseStrongHandle(ScriptingStrongHandle handle)
{
    if (handle != 0)
        gMono.mono_gchandle_free(handle);
}

ManagedObject* StrongHandleTarget(ScriptingStrongHandle handle)
{
    return handle != 0 ? FromMono(gMono.mono_gchandle_get_target(handle)) : nullptr;
}

// A managed `Scene` is a struct holding the handle: passed by address. Without a table (no assemblies loaded)
// no managed code can listen.
void SceneLoaded(int32_t sceneHandle, int32_t mode)
{
    if (GetEngineManagedClassesOrNull() != nullptr)
        Invoke_SceneManager_Internal_SceneLoaded(&sceneHandle, mode);
}

void SceneUnloaded(int32_t sceneHandle)
{
    if (GetEngineManagedClassesOrNull() != nullptr)
        Invoke_SceneManager_Internal_SceneUnloaded(&sceneHandle);
}

void ActiveSceneChanged(int32_t previousSceneHandle, int32_t newSceneHandle)
{
    if (GetEngineManagedClassesOrNull() != nullptr)
        Invoke_SceneManager_Internal_ActiveSceneChanged(&previousSceneHandle, &newSceneHandle);
}

ManagedClass* ManagedClassForNativeType(const Type* type)
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->FindManagedClassForNativeType(type) : nullptr;
}

void ClearWrapperCachedPtr(ManagedObject* wrapper)
{
    if (wrapper != nullptr && GetManagedLayouts().objectHeaderSize > 0)
        SetManagedWrapperCachedPtr(wrapper, nullptr);
}

void AttachScriptClass(Object* component, ManagedClass* klass)
{
    if (component != nullptr && klass != nullptr && component->IsDerivedFrom(MonoBehaviour::GetClassType()))
        static_cast<MonoBehaviour*>(component)->AssignScriptByClass(klass);
}

const ScriptingRuntimeServices kServices = {
    &FindTopLevelClass,   &FindMethod,          &InvokeStatic,        &InvokeInstanceMethod,
    &GetEngineObjectClass, &GetManagedObjectInstanceID, &LivenessBegin, &LivenessFromRoot,
    &LivenessFromStatics, &LivenessEnd,         &ForEachBehaviourManagedRoot, &CollectGarbage,
    &StringLength,        &StringChars,         &StringToUtf8,        &CreateString,
    &AcquireStrongHandle, &ReleaseStrongHandle, &StrongHandleTarget,  &SceneLoaded,
    &SceneUnloaded,       &ActiveSceneChanged,  &ManagedClassForNativeType, &GetOrCreateManagedWrapper,
    &ClearWrapperCachedPtr, &AttachScriptClass,
};
} // namespace

const ScriptingRuntimeServices& GetMonoScriptingRuntimeServices()
{
    return kServices;
}

void InstallMonoScriptingRuntimeServices()
{
    SetScriptingRuntimeServices(&kServices);
}

void UninstallMonoScriptingRuntimeServices()
{
    if (GetScriptingRuntimeServices() == &kServices)
        SetScriptingRuntimeServices(nullptr);
}
