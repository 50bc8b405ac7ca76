// Registration of the Physics2D module with the module registry (module 22 of 54 in registration order).
// It registers its classes under the module name "Physics2D" and has 32 component requirements.
#include "Modules/Physics2D/AnchoredJoint2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CapsuleCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/CompositeCollider2D.h"
#include "Modules/Physics2D/ConstantForce2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Effector2D.h"
#include "Modules/Physics2D/FixedJoint2D.h"
#include "Modules/Physics2D/FrictionJoint2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/PhysicsUpdateBehaviour2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/RelativeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SliderJoint2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/Physics2D/TargetJoint2D.h"
#include "Modules/Physics2D/WheelJoint2D.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Physics2D";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {Rigidbody2D::GetClassType(), Transform::GetClassType()},
    {Collider2D::GetClassType(), Transform::GetClassType()},
    {CircleCollider2D::GetClassType(), Transform::GetClassType()},
    {CapsuleCollider2D::GetClassType(), Transform::GetClassType()},
    {EdgeCollider2D::GetClassType(), Transform::GetClassType()},
    {BoxCollider2D::GetClassType(), Transform::GetClassType()},
    {PolygonCollider2D::GetClassType(), Transform::GetClassType()},
    {CompositeCollider2D::GetClassType(), Rigidbody2D::GetClassType()},
    {CompositeCollider2D::GetClassType(), Transform::GetClassType()},
    {Joint2D::GetClassType(), Transform::GetClassType()},
    {Joint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {AnchoredJoint2D::GetClassType(), Transform::GetClassType()},
    {AnchoredJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {SpringJoint2D::GetClassType(), Transform::GetClassType()},
    {SpringJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {DistanceJoint2D::GetClassType(), Transform::GetClassType()},
    {DistanceJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {FrictionJoint2D::GetClassType(), Transform::GetClassType()},
    {FrictionJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {HingeJoint2D::GetClassType(), Transform::GetClassType()},
    {HingeJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {RelativeJoint2D::GetClassType(), Transform::GetClassType()},
    {RelativeJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {SliderJoint2D::GetClassType(), Transform::GetClassType()},
    {SliderJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {TargetJoint2D::GetClassType(), Transform::GetClassType()},
    {TargetJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {FixedJoint2D::GetClassType(), Transform::GetClassType()},
    {FixedJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {WheelJoint2D::GetClassType(), Transform::GetClassType()},
    {WheelJoint2D::GetClassType(), Rigidbody2D::GetClassType()},
    {ConstantForce2D::GetClassType(), Rigidbody2D::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 32);
ModuleDescriptor s_Descriptor = {s_Requirements, 32, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    Rigidbody2D::RegisterClass(kModuleName);
    Collider2D::RegisterClass(kModuleName);
    CircleCollider2D::RegisterClass(kModuleName);
    CapsuleCollider2D::RegisterClass(kModuleName);
    EdgeCollider2D::RegisterClass(kModuleName);
    BoxCollider2D::RegisterClass(kModuleName);
    PolygonCollider2D::RegisterClass(kModuleName);
    CompositeCollider2D::RegisterClass(kModuleName);
    Joint2D::RegisterClass(kModuleName);
    AnchoredJoint2D::RegisterClass(kModuleName);
    SpringJoint2D::RegisterClass(kModuleName);
    DistanceJoint2D::RegisterClass(kModuleName);
    FrictionJoint2D::RegisterClass(kModuleName);
    HingeJoint2D::RegisterClass(kModuleName);
    RelativeJoint2D::RegisterClass(kModuleName);
    SliderJoint2D::RegisterClass(kModuleName);
    TargetJoint2D::RegisterClass(kModuleName);
    FixedJoint2D::RegisterClass(kModuleName);
    WheelJoint2D::RegisterClass(kModuleName);
    Effector2D::RegisterClass(kModuleName);
    PhysicsUpdateBehaviour2D::RegisterClass(kModuleName);
    ConstantForce2D::RegisterClass(kModuleName);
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

void RegisterModule_Physics2D()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
