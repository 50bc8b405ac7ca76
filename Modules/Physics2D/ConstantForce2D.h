// `ConstantForce2D`: the component that applies a steady force and torque to the Rigidbody2D beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/PhysicsUpdateBehaviour2D.h"

class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    TOLVO_DECLARE_OBJECT_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D)

    ConstantForce2D(MemoryLabel label, ObjectCreationMode mode) : PhysicsUpdateBehaviour2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
