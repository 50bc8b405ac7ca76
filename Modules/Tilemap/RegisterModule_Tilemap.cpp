// Registration of the Tilemap module with the module registry (module 8 of 54 in registration order).
// It registers its classes under the module name "Tilemap" and has 6 component requirements.
#include "Modules/Tilemap/Tilemap.h"
#include "Modules/Tilemap/TilemapCollider2D.h"
#include "Modules/Tilemap/TilemapRenderer.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Tilemap";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {Tilemap::GetClassType(), Transform::GetClassType()},
    {Tilemap::GetClassType(), Transform::GetClassType()},
    {TilemapRenderer::GetClassType(), Tilemap::GetClassType()},
    {TilemapRenderer::GetClassType(), Transform::GetClassType()},
    {TilemapCollider2D::GetClassType(), Tilemap::GetClassType()},
    {TilemapCollider2D::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 6);
ModuleDescriptor s_Descriptor = {s_Requirements, 6, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    Tilemap::RegisterClass(kModuleName);
    TilemapRenderer::RegisterClass(kModuleName);
    TilemapCollider2D::RegisterClass(kModuleName);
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
