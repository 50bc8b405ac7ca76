// The core's shut-down sequence over the module registry, the engine callbacks and the start-up table.
#include "Runtime/Startup/CoreShutdown.h"

#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

void ShutdownCoreRegistries(void (*destroyObjects)())
{
    if (ModuleRegistry* modules = ModuleRegistry::GetIfExists())
        modules->GetCleanupCallbacks().Invoke();

    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.shutdownBeforeDestroyObjects.Invoke();
    if (destroyObjects != nullptr)
        destroyObjects();
    callbacks.shutdownAfterDestroyObjects.Invoke();
    callbacks.shutdownLast.Invoke();

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}
