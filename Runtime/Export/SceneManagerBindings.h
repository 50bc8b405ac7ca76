// The engine side of the scene, resource and async-operation bindings (SceneManager.bindings): scene lookups by
// the handle scripts hold, the build's scene list, and the managed handle of an engine operation.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/ResourceRequest.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Loading/SceneUnloadOperations.h"
#include "Runtime/Mono/ManagedClassHandles.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"

// The system's own texts.
extern const char* const kSetNameOnSavedSceneFormat;        // "Setting a name on a saved scene is not allowed ..."
extern const char* const kSetActiveSceneInvalidMessage;     // "SceneManager.SetActiveScene failed; invalid scene"
extern const char* const kSetActiveSceneNotLoadedFormat;    // "SceneManager.SetActiveScene failed; scene '%s' is ..."
extern const char* const kInvalidBuildIndexFormat;          // "GetSceneByBuildIndex: Invalid build index: %d\n..."
extern const char* const kSceneIndexOutOfRangeFormat;       // "Scene index \"%d\" is out of range."
extern const char* const kSceneNameNullMessage;             // "The input scene name cannot be null"
extern const char* const kSceneNameEmptyMessage;            // "The input scene name cannot be empty"
extern const char* const kSceneNameExistsFormat;            // "Scene with name \"%s\" already exists"
extern const char* const kSceneToUnloadInvalidMessage;      // "Scene to unload is invalid"
extern const char* const kUnloadDuringPhysicsMessage;       // "Scene cannot be unloaded synchronous during ..."
extern const char* const kMergeDestinationInvalidMessage;   // "DestinationScene is invalid"
extern const char* const kMergeDestinationNotLoadedMessage; // "Destination scene is not loaded"
extern const char* const kMergeSourceInvalidMessage;        // "Source scene is invalid"
extern const char* const kMergeSourceNotLoadedMessage;      // "Source scene is not loaded"
extern const char* const kMoveDestinationInvalidMessage;    // "Destination scene is not valid"
extern const char* const kMoveNotRootMessage;               // "Gameobject is not a root in a scene"
extern const char* const kInputPathNullMessage;             // "Input path is null."

// The scene a script's handle names (handle 0 never names one), or null.
inline LoadedScene* FindScriptScene(int32_t handle)
{
    return GetSceneManager().GetSceneByHandle(handle);
}
// The scene's loading state; 0 when no scene has the handle.
inline int32_t GetScriptSceneLoadState(int32_t handle)
{
    const LoadedScene* scene = FindScriptScene(handle);
    return scene != nullptr ? static_cast<int32_t>(scene->GetLoadState()) : 0;
}
inline int32_t ScriptSceneHandle(const LoadedScene* scene)
{
    return scene != nullptr ? scene->GetHandle() : 0;
}

// The build's scene list, through the scene manager's services (no list: no scenes).
int32_t GetBuildSceneCountForScripts();
int32_t FindBuildSceneIndexForScripts(const CoreString& path);
CoreString GetBuildScenePathForScripts(int32_t buildIndex);

// The managed handle of a new operation: an object of the class made without a constructor, its first field the
// operation, linked both ways; the creator's reference passes to it. Null for no operation (or no class, the
// reference then given back).
ManagedObject* WrapAsyncOperation(AsyncOperation* operation, ManagedClassHandleIndex classIndex);
