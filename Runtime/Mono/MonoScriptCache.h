// MonoScriptCache: the shared, reference-counted record of one script class that the MonoManager's
// script-cache registry holds: the class, its registry key, the class's method table (slots, kind and
// execution order) and its transfer command table. The script-cache issue adds the signature checks in place.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ScriptMethodTable.h"

class Object;

struct ClassTransferCommands;

// 16-byte aligned, like the rest of the script manager's records.
struct alignas(16) MonoScriptCache
{
    ManagedClass* klass = nullptr;
    // The key it is registered under in the MonoManager's registry (GetScriptCacheKey).
    intptr_t key = 0;
    std::atomic<int32_t> referenceCount{1};
    ScriptMethodTable methodTable;
    // Set only by ScriptCacheCreated registrants (the Animator module): whether the class is a state-machine
    // behaviour, and whether one instance is shared between animators. A behaviour whose cache has the first
    // set is filed in none of the update lists.
    bool isStateMachineBehaviour = false;
    bool isSharedBetweenAnimators = false;
    // The class's command lists, built on first use and published by one compare-and-swap; freed with the cache.
    std::atomic<ClassTransferCommands*> transferCommands{nullptr};
};

// A new cache with one reference.
MonoScriptCache* CreateMonoScriptCache(ManagedClass* klass, intptr_t key);
// The registry key of a class: the bitwise NOT of the whole class handle (-1 for a missing class). Keeping
// every bit means two classes never share a key and so never each other's cache.
intptr_t GetScriptCacheKey(ManagedClass* klass);
void AddScriptCacheReference(MonoScriptCache* cache);
// While references remain the MonoManager's entry is offered back (it drops the cache once only the registry
// holds it); the last release frees the cache.
void ReleaseScriptCache(MonoScriptCache* cache);

// The class's shared cache, made (kind decided, methods filled, RPC names reported, the EngineCallbacks event
// scriptCacheCreated run for a usable kind) and registered on first request; a non-zero order replaces the
// order of an existing cache. The caller adds its own reference (AddScriptCacheReference).
// owner is the object that asks (the context of messages reported while the cache is built).
MonoScriptCache* GetOrCreateScriptCache(ManagedClass* klass, Object* owner, int32_t executionOrder);
