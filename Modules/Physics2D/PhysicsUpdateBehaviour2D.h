// `PhysicsUpdateBehaviour2D`: the abstract base of the behaviours run in the 2D physics step.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class PhysicsUpdateBehaviour2D : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Behaviour)

    PhysicsUpdateBehaviour2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
};
