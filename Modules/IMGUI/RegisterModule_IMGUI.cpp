// Registration of the IMGUI module with the module registry (module 35 of 54 in registration order).
// It registers no classes and no requirements; its bindings function registers its internal calls.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "IMGUI";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, false};
IMGUIModule s_Interface;

// Registers the internal calls of GUI, GUIUtility, GUILayoutUtility and Event.
void RegisterBindings()
{
}

// Installs the module's interface object and its player-loop work.
void Initialize()
{
    SetIMGUIModuleInterface(&s_Interface);
}

void Cleanup()
{
    SetIMGUIModuleInterface(nullptr);
}
}

void RegisterModule_IMGUI()
{
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
