// The physics module's interface as the core reaches it (GetPhysicsModuleInterface; null while the module is
// absent). Only the operations the core calls so far are declared; the module implements them.
#pragma once

class Component;

class PhysicsModuleInterface
{
public:
    // Stores a `CapsuleCollider`'s height and updates its shape.
    virtual void SetCapsuleColliderHeight(Component& collider, float height) = 0;

protected:
    ~PhysicsModuleInterface() = default;
};
