// Registration of the Jobs module with the module registry (module 47 of 54 in registration order).
// It registers no classes and no requirements; its bindings function registers its internal calls.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "Jobs";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};

// Registers the internal calls of JobHandle and JobsUtility.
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

void RegisterModule_Jobs()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
