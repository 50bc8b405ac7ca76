// Registration of the TerrainPhysicsBindings module with the module registry (module 38 of 54 in registration order).
// It registers no classes, no requirements, and three callbacks that do nothing.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "TerrainPhysicsBindings";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};

void RegisterBindings()
{
}

void Initialize()
{
}

void Cleanup()
{
}
}

void RegisterModule_TerrainPhysicsBindings()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
