// The native side of the TolvoEngine.Caching and TolvoEngine.Cache internal calls: each function checks
// its handle, index or path, answers the neutral result and describes the managed exception to raise when
// the check fails, so the bindings only forward and raise. A Cache reaches scripts as its 32-bit handle.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

enum ScriptingExceptionKind
{
    kScriptingNoException,
    kScriptingInvalidOperationException, // System.InvalidOperationException
    kScriptingIndexOutOfRangeException,  // System.IndexOutOfRangeException
    kScriptingArgumentException,         // System.ArgumentException
};

// The exception a call asks its scripting entry to raise after it returns.
struct ScriptingExceptionInfo
{
    ScriptingExceptionKind kind = kScriptingNoException;
    CoreString message;

    void Set(ScriptingExceptionKind exceptionKind, const CoreString& text)
    {
        kind = exceptionKind;
        message = text;
    }
    bool IsSet() const { return kind != kScriptingNoException; }
};

extern const char* const kCacheIsInvalidMessage;           // "Cache is invalid."
extern const char* const kInvalidCacheIndexMessage;        // "Invalid input cache index %d"
extern const char* const kInvalidEmptyCachePathMessage;    // "Invalid empty input cache path."
extern const char* const kInputCacheIsInvalidMessage;      // "Input cache is invalid."
extern const char* const kCacheSrcIsInvalidMessage;        // "Cache src is invalid."
extern const char* const kCacheDstIsInvalidMessage;        // "Cache dst is invalid."
extern const char* const kTheInputCacheIsInvalidMessage;   // "The input cache is invalid."
extern const char* const kTheInputCacheIsReadonlyMessage;  // "The input cache '%s' is readonly."

// TolvoEngine.Cache
bool Cache_IsValid(int32_t handle);
bool Cache_IsReady(int32_t handle, ScriptingExceptionInfo& exception);
bool Cache_IsReadonly(int32_t handle, ScriptingExceptionInfo& exception);
CoreString Cache_GetPath(int32_t handle, ScriptingExceptionInfo& exception);
int32_t Cache_GetIndex(int32_t handle);
int64_t Cache_GetSpaceFree(int32_t handle, ScriptingExceptionInfo& exception);
int64_t Cache_GetMaximumDiskSpaceAvailable(int32_t handle, ScriptingExceptionInfo& exception);
void Cache_SetMaximumDiskSpaceAvailable(int32_t handle, int64_t bytes, ScriptingExceptionInfo& exception);
int64_t Cache_GetCachingDiskSpaceUsed(int32_t handle, ScriptingExceptionInfo& exception);
int32_t Cache_GetExpirationDelay(int32_t handle, ScriptingExceptionInfo& exception);
void Cache_SetExpirationDelay(int32_t handle, int32_t seconds, ScriptingExceptionInfo& exception);
bool Cache_ClearCache(int32_t handle, ScriptingExceptionInfo& exception);
bool Cache_ClearCache_Expiration(int32_t handle, int32_t seconds, ScriptingExceptionInfo& exception);

// TolvoEngine.Caching
int32_t Caching_GetCacheAt(int32_t index, ScriptingExceptionInfo& exception);
int32_t Caching_GetCacheByPath(const CoreString& path, ScriptingExceptionInfo& exception);
bool Caching_RemoveCache(int32_t handle, ScriptingExceptionInfo& exception);
void Caching_MoveCacheBefore(int32_t source, int32_t destination, ScriptingExceptionInfo& exception);
void Caching_MoveCacheAfter(int32_t source, int32_t destination, ScriptingExceptionInfo& exception);
void Caching_SetCurrentCacheForWriting(int32_t handle, ScriptingExceptionInfo& exception);
int32_t Caching_GetDefaultCache();
int32_t Caching_GetCurrentCacheForWriting();
int32_t Caching_AddCache(const CoreString& path, bool readOnly);
int32_t Caching_GetCacheCount();
