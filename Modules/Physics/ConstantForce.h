// `ConstantForce`: the component that applies a steady force and torque to the Rigidbody beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class ConstantForce : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(ConstantForce, Behaviour)

    ConstantForce(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
