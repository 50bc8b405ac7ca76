// `IConstraint`: the abstract base of the constraints that drive a Transform from weighted sources.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class IConstraint : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(IConstraint, Behaviour)

    IConstraint(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
};
