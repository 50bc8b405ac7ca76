// Registration of the NativeInputSystem module with the module registry (module 40 of 54 in registration order).
// It registers no classes and no requirements; its bindings function registers its internal calls.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "NativeInputSystem";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};

// Registers the internal calls of NativeInputSystem.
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

void RegisterModule_NativeInputSystem()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
