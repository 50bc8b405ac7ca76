// Registration of the AI module with the module registry (module 19 of 54 in registration order).
// It registers its classes under the module name "AI" and has no component requirements.
#include "Modules/AI/OffMeshLink.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "AI";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    OffMeshLink::RegisterClass(kModuleName);
}

// Registers the module's internal calls.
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

void RegisterModule_AI()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
