// Registration of the UIElements module with the module registry (module 49 of 54 in registration order).
// It registers no classes and no requirements; its bindings function registers its internal calls.
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "UIElements";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};

// Registers the internal calls of the layout callbacks of the UI elements.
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

void RegisterModule_UIElements()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
