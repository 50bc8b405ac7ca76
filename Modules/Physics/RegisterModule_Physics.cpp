// Registration of the Physics module with the module registry (module 21 of 54 in registration order).
// It registers its classes under the module name "Physics" and has 14 component requirements.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/CharacterJoint.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/ConstantForce.h"
#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/SpringJoint.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Physics";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {Rigidbody::GetClassType(), Transform::GetClassType()},
    {Joint::GetClassType(), Rigidbody::GetClassType()},
    {HingeJoint::GetClassType(), Rigidbody::GetClassType()},
    {SpringJoint::GetClassType(), Rigidbody::GetClassType()},
    {FixedJoint::GetClassType(), Rigidbody::GetClassType()},
    {CharacterJoint::GetClassType(), Rigidbody::GetClassType()},
    {ConfigurableJoint::GetClassType(), Rigidbody::GetClassType()},
    {ConstantForce::GetClassType(), Rigidbody::GetClassType()},
    {Collider::GetClassType(), Transform::GetClassType()},
    {BoxCollider::GetClassType(), Transform::GetClassType()},
    {SphereCollider::GetClassType(), Transform::GetClassType()},
    {MeshCollider::GetClassType(), Transform::GetClassType()},
    {CapsuleCollider::GetClassType(), Transform::GetClassType()},
    {CharacterController::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 14);
ModuleDescriptor s_Descriptor = {s_Requirements, 14, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    Rigidbody::RegisterClass(kModuleName);
    Joint::RegisterClass(kModuleName);
    HingeJoint::RegisterClass(kModuleName);
    SpringJoint::RegisterClass(kModuleName);
    FixedJoint::RegisterClass(kModuleName);
    CharacterJoint::RegisterClass(kModuleName);
    ConfigurableJoint::RegisterClass(kModuleName);
    ConstantForce::RegisterClass(kModuleName);
    Collider::RegisterClass(kModuleName);
    BoxCollider::RegisterClass(kModuleName);
    SphereCollider::RegisterClass(kModuleName);
    MeshCollider::RegisterClass(kModuleName);
    CapsuleCollider::RegisterClass(kModuleName);
    CharacterController::RegisterClass(kModuleName);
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

void RegisterModule_Physics()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
