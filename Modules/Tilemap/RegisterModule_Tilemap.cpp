// Registration of the Tilemap module with the module registry (module 8 of 54 in registration order).
// It registers its classes under the module name "Tilemap" and has 6 component requirements.
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/BaseClasses/Type.h"

namespace
{
const char kModuleName[] = "Tilemap";

// (component, required class) pairs, filled by the static initialisers of the module's classes.
ModuleRequirement s_Requirements[6];
ModuleDescriptor s_Descriptor = {s_Requirements, 6, kModuleName, true};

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

void RegisterModule_Tilemap()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
