// Registration of the DownloadHandlerAssetBundle module with the module registry (module 10 of 54 in registration order).
// It registers no classes and no requirements; its bindings function registers its internal calls.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "DownloadHandlerAssetBundle";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};

// Registers the internal calls of DownloadHandlerAssetBundle.
void RegisterBindings()
{
}

// Installs the module's interface object and its player-loop work.
void Initialize()
{
}

void Cleanup()
{
}
}

void RegisterModule_DownloadHandlerAssetBundle()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
