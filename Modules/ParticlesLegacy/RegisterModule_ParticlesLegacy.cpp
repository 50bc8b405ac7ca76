// Registration of the ParticlesLegacy module with the module registry (module 16 of 54 in registration order).
// It registers its classes under the module name "ParticlesLegacy" and has 4 component requirements.
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/BaseClasses/Type.h"

namespace
{
const char kModuleName[] = "ParticlesLegacy";

// (component, required class) pairs, filled by the static initialisers of the module's classes.
ModuleRequirement s_Requirements[4];
ModuleDescriptor s_Descriptor = {s_Requirements, 4, kModuleName, true};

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

void RegisterModule_ParticlesLegacy()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
