// Creation, sharing and reference counting of script caches.
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"
#include "Runtime/Startup/EngineCallbacks.h"

MonoScriptCache* CreateMonoScriptCache(ManagedClass* klass, intptr_t key)
{
    MonoScriptCache* cache = TOLVO_NEW(MonoScriptCache, kMemScriptManager)();
    cache->klass = klass;
    cache->key = key;
    return cache;
}

void AddScriptCacheReference(MonoScriptCache* cache)
{
    if (cache != nullptr)
        cache->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    if (cache->referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
    {
        if (MonoManager* manager = GetMonoManagerOrNull())
            manager->ReleaseScriptCacheEntry(cache->key);
        return;
    }
    DestroyClassTransferCommands(cache->transferCommands.exchange(nullptr, std::memory_order_acquire));
    TOLVO_DELETE(cache, kMemScriptManager);
}

intptr_t GetScriptCacheKey(ManagedClass* klass)
{
    return ~reinterpret_cast<intptr_t>(klass);
}

MonoScriptCache* GetOrCreateScriptCache(ManagedClass* klass, Object* owner, int32_t executionOrder)
{
    MonoManager* manager = GetMonoManagerOrNull();
    const intptr_t key = GetScriptCacheKey(klass);
    MonoScriptCache* cache = manager != nullptr ? manager->FindScriptCache(key) : nullptr;
    // The key is the whole class handle, so the cache found is the class's own.
    if (cache != nullptr && cache->klass == klass)
    {
        if (executionOrder != 0)
            cache->methodTable.executionOrder = executionOrder;
        return cache;
    }
    MonoScriptCache* created = CreateMonoScriptCache(klass, key);
    FillScriptMethodTable(created->methodTable, klass, executionOrder, owner);
    if (created->methodTable.IsUsable())
        GetEngineCallbacks().scriptCacheCreated.Invoke(created);
    if (manager != nullptr && cache == nullptr)
    {
        // The creation reference belongs to the registry.
        manager->RegisterScriptCache(created);
        return created;
    }
    // Unregistered: the creation reference is dropped once the caller holds its own (see the header), so the
    // caller's release frees it.
    created->referenceCount.store(0, std::memory_order_relaxed);
    return created;
}
