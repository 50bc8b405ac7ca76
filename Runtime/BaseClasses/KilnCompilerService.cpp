#include "Runtime/BaseClasses/KilnCompilerService.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Threads/SpinReadWriteLock.h"

const char* const kKilnNotAvailableMessage = "Kiln is not available in player mode yet";

namespace
{
enum : int32_t
{
    kKilnFunctionKind = 32
};

// The registry's lock: 0 free, n > 0 readers, -15 one writer.
std::atomic<int32_t> g_Lock{0};
std::atomic<int32_t> g_NextID{0};
HashMap<int32_t, void*>* g_Functions = nullptr;

HashMap<int32_t, void*>& Functions()
{
    if (g_Functions == nullptr)
        g_Functions = new HashMap<int32_t, void*>(kMemHashMap);
    return *g_Functions;
}

void RegisterKilnClearing(void*)
{
    GetEngineCallbacks().componentsAndLoop.Register(&ClearKilnCompiledFunctions);
}

void ReleaseKilnRegistry(void*)
{
    SpinWriteLock lock(g_Lock);
    delete g_Functions;
    g_Functions = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_KilnRegistration(&RegisterKilnClearing, &ReleaseKilnRegistry);
} // namespace

KilnCompilerService* GetKilnCompilerService()
{
    static KilnCompilerService s_Service;
    return &s_Service;
}

int32_t RequestKilnCompiledFunction(void* method, void* extra)
{
    const int32_t id = g_NextID.fetch_add(1);
    {
        SpinWriteLock lock(g_Lock);
        Functions()[id] = nullptr;
    }
    GetKilnCompilerService()->RequestCompilation(method, id, kKilnFunctionKind, &StoreKilnCompiledFunction,
                                                  &KilnCompilerLogCallback, extra);
    return id;
}

void StoreKilnCompiledFunction(int32_t id, int32_t kind, void* address)
{
    if (kind != kKilnFunctionKind)
        return;
    SpinWriteLock lock(g_Lock);
    auto found = Functions().find(id);
    if (found != Functions().end())
        found->second = address;
}

void* GetKilnCompiledFunction(int32_t id)
{
    SpinReadLock lock(g_Lock);
    if (g_Functions == nullptr)
        return nullptr;
    auto found = g_Functions->find(id);
    return found != g_Functions->end() ? found->second : nullptr;
}

void ClearKilnCompiledFunctions()
{
    SpinWriteLock lock(g_Lock);
    if (g_Functions != nullptr)
        g_Functions->clear();
}

void KilnCompilerLogCallback(void*, int32_t kind, const char* message, const char* file, int32_t line)
{
    const bool withFile = file != nullptr;
    int32_t mode = 0;
    switch (kind)
    {
    case 1: mode = withFile ? 0x1000 : 0x200; break;
    case 2: mode = withFile ? 0x800 : 0x100; break;
    case 0: mode = 0x400; break;
    default: mode = 0; break;
    }
    ReportLogMessage(message != nullptr ? message : "", mode | kLogModeNoStackTrace, withFile ? file : "", line);
}
