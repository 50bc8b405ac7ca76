// Registration of the AIBindings module with the module registry (module 48 of 54 in registration order).
// It registers no classes, no requirements, and three callbacks that do nothing.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "AIBindings";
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

void RegisterModule_AIBindings()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
