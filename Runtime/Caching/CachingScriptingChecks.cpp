#include "Runtime/Caching/CachingScriptingChecks.h"

#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kCacheIsInvalidMessage = "Cache is invalid.";
const char* const kInvalidCacheIndexMessage = "Invalid input cache index %d";
const char* const kInvalidEmptyCachePathMessage = "Invalid empty input cache path.";
const char* const kInputCacheIsInvalidMessage = "Input cache is invalid.";
const char* const kCacheSrcIsInvalidMessage = "Cache src is invalid.";
const char* const kCacheDstIsInvalidMessage = "Cache dst is invalid.";
const char* const kTheInputCacheIsInvalidMessage = "The input cache is invalid.";
const char* const kTheInputCacheIsReadonlyMessage = "The input cache '%s' is readonly.";

namespace
{
// The cache behind a TolvoEngine.Cache value, or null with "Cache is invalid." asked for.
Cache* FindValidCache(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = GetCachingManager().FindCacheByHandle(handle);
    if (cache == nullptr)
        exception.Set(kScriptingInvalidOperationException, CoreString(kCacheIsInvalidMessage));
    return cache;
}

void MoveCache(int32_t source, int32_t destination, bool after, ScriptingExceptionInfo& exception)
{
    CachingManager& manager = GetCachingManager();
    Cache* from = manager.FindCacheByHandle(source);
    if (from == nullptr)
    {
        exception.Set(kScriptingArgumentException, CoreString(kCacheSrcIsInvalidMessage));
        return;
    }
    Cache* to = manager.FindCacheByHandle(destination);
    if (to == nullptr)
    {
        exception.Set(kScriptingArgumentException, CoreString(kCacheDstIsInvalidMessage));
        return;
    }
    if (from == to)
        return;
    if (after)
        manager.MoveCacheAfter(from, to);
    else
        manager.MoveCacheBefore(from, to);
}
} // namespace

bool Cache_IsValid(int32_t handle) { return GetCachingManager().FindCacheByHandle(handle) != nullptr; }

bool Cache_IsReady(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr && cache->IsReady();
}

bool Cache_IsReadonly(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr && cache->IsReadOnly();
}

CoreString Cache_GetPath(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr ? cache->GetPath() : CoreString(kMemString);
}

int32_t Cache_GetIndex(int32_t handle) { return GetCachingManager().GetCacheIndex(handle); }

int64_t Cache_GetSpaceFree(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr ? static_cast<int64_t>(cache->GetQuotaRoom()) : 0;
}

int64_t Cache_GetMaximumDiskSpaceAvailable(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr ? cache->GetMaximumAvailableDiskSpace() : 0;
}

void Cache_SetMaximumDiskSpaceAvailable(int32_t handle, int64_t bytes, ScriptingExceptionInfo& exception)
{
    if (Cache* cache = FindValidCache(handle, exception))
        cache->SetMaximumAvailableDiskSpace(bytes);
}

int64_t Cache_GetCachingDiskSpaceUsed(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    if (cache == nullptr)
        return 0;
    const uint64_t used = cache->GetUsedBytes();
    return used > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(used);
}

int32_t Cache_GetExpirationDelay(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr ? cache->GetExpirationDelay() : 0;
}

void Cache_SetExpirationDelay(int32_t handle, int32_t seconds, ScriptingExceptionInfo& exception)
{
    if (Cache* cache = FindValidCache(handle, exception))
        cache->SetExpirationDelay(seconds);
}

bool Cache_ClearCache(int32_t handle, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr && cache->ClearCache();
}

bool Cache_ClearCache_Expiration(int32_t handle, int32_t seconds, ScriptingExceptionInfo& exception)
{
    Cache* cache = FindValidCache(handle, exception);
    return cache != nullptr && cache->ClearCacheWithExpiration(seconds);
}

int32_t Caching_GetCacheAt(int32_t index, ScriptingExceptionInfo& exception)
{
    Cache* cache = GetCachingManager().GetCacheAt(index);
    if (cache == nullptr)
    {
        exception.Set(kScriptingIndexOutOfRangeException, Format(kInvalidCacheIndexMessage, index));
        return -1;
    }
    return cache->GetHandle();
}

int32_t Caching_GetCacheByPath(const CoreString& path, ScriptingExceptionInfo& exception)
{
    if (path.empty())
    {
        exception.Set(kScriptingArgumentException, CoreString(kInvalidEmptyCachePathMessage));
        return -1;
    }
    Cache* cache = GetCachingManager().FindCacheByPath(path);
    return cache != nullptr ? cache->GetHandle() : -1;
}

bool Caching_RemoveCache(int32_t handle, ScriptingExceptionInfo& exception)
{
    CachingManager& manager = GetCachingManager();
    const int32_t index = manager.GetCacheIndex(handle);
    if (index < 0)
    {
        exception.Set(kScriptingInvalidOperationException, CoreString(kInputCacheIsInvalidMessage));
        return false;
    }
    return manager.RemoveCacheAt(index);
}

void Caching_MoveCacheBefore(int32_t source, int32_t destination, ScriptingExceptionInfo& exception)
{
    MoveCache(source, destination, false, exception);
}

void Caching_MoveCacheAfter(int32_t source, int32_t destination, ScriptingExceptionInfo& exception)
{
    MoveCache(source, destination, true, exception);
}

void Caching_SetCurrentCacheForWriting(int32_t handle, ScriptingExceptionInfo& exception)
{
    CachingManager& manager = GetCachingManager();
    Cache* cache = manager.FindCacheByHandle(handle);
    if (cache == nullptr)
    {
        exception.Set(kScriptingInvalidOperationException, CoreString(kTheInputCacheIsInvalidMessage));
        return;
    }
    if (cache->IsReadOnly())
    {
        exception.Set(kScriptingInvalidOperationException, Format(kTheInputCacheIsReadonlyMessage, cache->GetPath().c_str()));
        return;
    }
    manager.SetCurrentCacheForWriting(cache);
}

int32_t Caching_GetDefaultCache()
{
    Cache* cache = GetCachingManager().GetDefaultCache();
    return cache != nullptr ? cache->GetHandle() : -1;
}

int32_t Caching_GetCurrentCacheForWriting()
{
    Cache* cache = GetCachingManager().GetCurrentCacheForWriting();
    return cache != nullptr ? cache->GetHandle() : -1;
}

int32_t Caching_AddCache(const CoreString& path, bool readOnly) { return GetCachingManager().AddCache(path, readOnly); }

int32_t Caching_GetCacheCount() { return GetCachingManager().GetCacheCount(); }
