// Registration of the Cloth module with the module registry (module 41 of 54 in registration order).
// It registers its classes under the module name "Cloth" and has 2 component requirements.
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/BaseClasses/Type.h"

namespace
{
const char kModuleName[] = "Cloth";

// (component, required class) pairs, filled by the static initialisers of the module's classes.
ModuleRequirement s_Requirements[2];
ModuleDescriptor s_Descriptor = {s_Requirements, 2, kModuleName, true};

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

void RegisterModule_Cloth()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
