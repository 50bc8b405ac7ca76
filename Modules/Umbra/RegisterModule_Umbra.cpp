// Registration of the Umbra module with the module registry (module 32 of 54 in registration order).
// It registers its classes under the module name "Umbra" and has no component requirements.
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/BaseClasses/Type.h"

namespace
{
const char kModuleName[] = "Umbra";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, true};

// Each class of the module joins the class registry here: RegisterType({&type, name, kModuleName}).
void RegisterClasses()
{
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

void RegisterModule_Umbra()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
