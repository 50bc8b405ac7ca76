// Registration of the TextRendering module with the module registry (module 31 of 54 in registration order).
// It registers its classes under the module name "TextRendering" and has 3 component requirements.
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "TextRendering";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {GUIText::GetClassType(), Transform::GetClassType()},
    {TextMesh::GetClassType(), Transform::GetClassType()},
    {TextMesh::GetClassType(), MeshRenderer::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 3);
ModuleDescriptor s_Descriptor = {s_Requirements, 3, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    GUIText::RegisterClass(kModuleName);
    TextMesh::RegisterClass(kModuleName);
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

void RegisterModule_TextRendering()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
