// The calls native code makes into the scripting runtime: invoking static methods by name, the liveness walk
// that unloading uses to find objects managed code still references, managed strings, strong handles on managed
// objects (delegates, streams), the full collection and the managed `SceneManager` notifications.
// The runtime fills one table at domain start and installs it; with nothing installed
// `GetScriptingRuntimeServices` answers null and callers skip the managed half of their work.
// Every entry of an installed table is set; a runtime that lacks a feature installs a function that answers
// "not found" or does nothing. The table is installed and removed on the main thread while no other thread
// uses it.
#pragma once

#include <cstdint>

#include "Runtime/Strings/ScriptingString.h"

class CoreString;
class Object;
class Type;
struct ManagedObject;
struct ManagedClass;
struct ManagedMethod;

// The liveness walk's report: a batch of managed objects of the filter class (or a subclass) reached by the
// walk, each reported once per walk.
typedef void (*ManagedLivenessReportCallback)(ManagedObject** objects, int32_t count, void* userData);
// The walk's two notifications (the memory manager's marking hooks): called with the walk's user data.
typedef void (*ManagedLivenessNotifyCallback)(void* userData);
// Visits one managed root of a behaviour.
typedef void (*ManagedRootVisitor)(ManagedObject* root, void* userData);

// A strong handle number; 0 is "no handle".
typedef uint32_t ScriptingStrongHandle;

struct ScriptingRuntimeServices
{
    // --- classes and static methods ---
    // FindTopLevelManagedClass: (assembly name, namespace, class name) -> the class, null when absent.
    ManagedClass* (*findTopLevelClass)(const char* assemblyName, const char* namespaceName,
                                       const char* className);
    // FindManagedMethod: (class, method name, parameter count or -1 for any) -> the method, null when absent.
    ManagedMethod* (*findMethod)(ManagedClass* klass, const char* methodName, int32_t parameterCount);
    // Invokes a static method without arguments. A managed exception is logged by the runtime (as
    // LogManagedException does) and the call answers false; true when the method returned normally.
    bool (*invokeStatic)(ManagedMethod* method);
    // Invokes a parameterless instance method of the object's class by name ("OnDisable"); false when the class
    // has no such method or the method threw (the exception then logged with context the object's id).
    bool (*invokeInstanceMethod)(ManagedObject* instance, const char* methodName, int32_t contextInstanceID);

    // --- objects and the liveness walk ---
    // The managed class the runtime maps to the native `Object` class; null before the engine classes exist.
    ManagedClass* (*getEngineObjectClass)();
    // GetManagedObjectInstanceID: the InstanceID of the native object a managed object wraps, 0 when none.
    int32_t (*getManagedObjectInstanceID)(ManagedObject* object);
    // mono_tolvo_liveness_calculation_begin: (filter class, maximum object count, report, user data, first
    // notification, second notification) -> walk handle (0 when the walk could not start).
    int32_t (*livenessBegin)(ManagedClass* filter, int32_t maxObjectCount, ManagedLivenessReportCallback report,
                             void* userData, ManagedLivenessNotifyCallback first,
                             ManagedLivenessNotifyCallback second);
    // mono_tolvo_liveness_calculation_from_root: walks from one object; a null root adds nothing.
    void (*livenessFromRoot)(ManagedObject* root, int32_t walk);
    // mono_tolvo_liveness_calculation_from_statics: walks from every static field.
    void (*livenessFromStatics)(int32_t walk);
    // mono_tolvo_liveness_calculation_end.
    void (*livenessEnd)(int32_t walk);
    // The managed roots a script component holds, in order: its managed instance when it has one
    // (GetOrCreateManagedWrapper), then the managed object of each running coroutine (its strong target, else
    // its handle's target; none skipped silently). `behaviour` is a `MonoBehaviour`.
    void (*forEachBehaviourManagedRoot)(Object* behaviour, ManagedRootVisitor visit, void* userData);
    // A full collection: mono_gc_collect (mono_gc_max_generation ()).
    void (*collectGarbage)();

    // --- managed strings ---
    // GetManagedStringLength: UTF-16 units, 0 for null.
    int32_t (*stringLength)(ScriptingStringPtr string);
    // The string's UTF-16 units (not terminated), valid while the string lives; null for null.
    const uint16_t* (*stringChars)(ScriptingStringPtr string);
    // ManagedStringToUtf8: the text converted to UTF-8 (empty for null).
    CoreString (*stringToUtf8)(ScriptingStringPtr string);
    // A new managed string from UTF-8 text; null when it cannot be created.
    ScriptingStringPtr (*createString)(const char* utf8);

    // --- strong handles (delegates, streams) ---
    // A strong handle keeping the object alive until released; 0 for a null object.
    ScriptingStrongHandle (*acquireStrongHandle)(ManagedObject* object);
    // Releases a handle; 0 is ignored.
    void (*releaseStrongHandle)(ScriptingStrongHandle handle);
    // The object a live handle holds, null for 0.
    ManagedObject* (*strongHandleTarget)(ScriptingStrongHandle handle);

    // --- managed `SceneManager` notifications (namespace "TolvoEngine.SceneManagement") ---
    // "Internal_SceneLoaded" (scene handle, load mode).
    void (*sceneLoaded)(int32_t sceneHandle, int32_t mode);
    // "Internal_SceneUnloaded" (scene handle).
    void (*sceneUnloaded)(int32_t sceneHandle);
    // "Internal_ActiveSceneChanged" (previous scene handle or 0, new scene handle).
    void (*activeSceneChanged)(int32_t previousSceneHandle, int32_t newSceneHandle);

    // --- type tables ---
    // The managed class representing the engine type or its nearest represented base; null when none.
    ManagedClass* (*managedClassForNativeType)(const Type* type) = nullptr;

    // --- wrappers ---
    // The object's one managed wrapper, made on first request; null when none can be had.
    ManagedObject* (*getOrCreateWrapper)(Object* object) = nullptr;
    // Cuts the wrapper's link to its engine object (the object is going); scripts then see a destroyed object.
    void (*clearWrapperCachedPtr)(ManagedObject* wrapper) = nullptr;

    // --- script components ---
    // Binds a freshly made script component (not yet on its GameObject) to the script class: its script when
    // one is listed, and a new script instance.
    void (*attachScriptClass)(Object* component, ManagedClass* klass) = nullptr;
};

inline const ScriptingRuntimeServices*& ScriptingRuntimeServicesSlot()
{
    static const ScriptingRuntimeServices* installed = nullptr;
    return installed;
}

// The installed runtime, or null when no scripting runtime runs.
inline const ScriptingRuntimeServices* GetScriptingRuntimeServices()
{
    return ScriptingRuntimeServicesSlot();
}

// Installs a table (it must outlive the installation); null uninstalls.
inline void SetScriptingRuntimeServices(const ScriptingRuntimeServices* services)
{
    ScriptingRuntimeServicesSlot() = services;
}
