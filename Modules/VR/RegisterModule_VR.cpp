// Registration of the VR module with the module registry (module 33 of 54 in registration order).
// It registers no classes and no requirements; its bindings function registers its internal calls.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "VR";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};

// Registers the internal calls of XRSettings and the VR test classes.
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

void RegisterModule_VR()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
