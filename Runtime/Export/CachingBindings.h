// The engine side of TolvoEngine.Caching and TolvoEngine.Cache (Caching.bindings): the caching manager's checks
// hand back the exception a refused call raises, and the cache-index records as scripts receive them.
#pragma once

#include <cstdint>

#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Caching/CachingScriptingChecks.h"
#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Utilities/Hash128.h"

// The exception a check describes, as the managed exception the wrapper raises.
ManagedException CreateCachingException(const ScriptingExceptionInfo& info);

// Passed to a check in place of its ScriptingExceptionInfo: when the call's full expression ends, a refusal
// becomes the wrapper's pending exception.
class CachingExceptionSlot
{
public:
    explicit CachingExceptionSlot(ManagedException& pending) : m_Pending(pending) {}
    ~CachingExceptionSlot()
    {
        if (m_Info.IsSet())
            m_Pending = CreateCachingException(m_Info);
    }
    CachingExceptionSlot(const CachingExceptionSlot&) = delete;
    CachingExceptionSlot& operator=(const CachingExceptionSlot&) = delete;
    operator ScriptingExceptionInfo&() { return m_Info; }

private:
    ManagedException& m_Pending;
    ScriptingExceptionInfo m_Info;
};

// TolvoEngine.CacheIndex as the runtime lays it out on this host: a string reference, then two int32s.
struct ManagedCacheIndex
{
    ManagedString name;
    int32_t bytesUsed;
    int32_t expires;
};
static_assert(sizeof(ManagedCacheIndex) == 16, "a reference and two int32s on a 64-bit host");
