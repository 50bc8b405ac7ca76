// `Effector2D`: the abstract base of the 2D effectors.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Effector2D : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Effector2D, Behaviour)

    Effector2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
};
