// Registration of the Animation module with the module registry (module 14 of 54 in registration order).
// It registers its classes under the module name "Animation" and has 5 component requirements.
#include "Modules/Animation/Constraints/AimConstraint.h"
#include "Modules/Animation/Constraints/IConstraint.h"
#include "Modules/Animation/Constraints/ParentConstraint.h"
#include "Modules/Animation/Constraints/PositionConstraint.h"
#include "Modules/Animation/Constraints/RotationConstraint.h"
#include "Modules/Animation/Constraints/ScaleConstraint.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Animation";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {AimConstraint::GetClassType(), Transform::GetClassType()},
    {ParentConstraint::GetClassType(), Transform::GetClassType()},
    {PositionConstraint::GetClassType(), Transform::GetClassType()},
    {RotationConstraint::GetClassType(), Transform::GetClassType()},
    {ScaleConstraint::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 5);
ModuleDescriptor s_Descriptor = {s_Requirements, 5, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    IConstraint::RegisterClass(kModuleName);
    PositionConstraint::RegisterClass(kModuleName);
    RotationConstraint::RegisterClass(kModuleName);
    ScaleConstraint::RegisterClass(kModuleName);
    AimConstraint::RegisterClass(kModuleName);
    ParentConstraint::RegisterClass(kModuleName);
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

void RegisterModule_Animation()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
