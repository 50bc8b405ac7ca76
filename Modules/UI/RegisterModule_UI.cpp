// Registration of the UI module with the module registry (module 3 of 54 in registration order).
// It registers its classes under the module name "UI" and has 1 component requirement.
#include "Modules/UI/Canvas.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
const char kModuleName[] = "UI";

// (component, required class) pairs. RectTransform is a core class, registered before the modules; it is
// looked up by name when the module registers, until its class record is built.
ModuleRequirement s_Requirements[] = {
    {Canvas::GetClassType(), nullptr},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 1);
ModuleDescriptor s_Descriptor = {s_Requirements, 1, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    Canvas::RegisterClass(kModuleName);
    s_Requirements[0].required = FindTypeByName("RectTransform");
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

void RegisterModule_UI()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
