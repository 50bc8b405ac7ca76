// `RotationConstraint`: the component that drives the rotation of its Transform from its sources.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Animation/Constraints/IConstraint.h"

class RotationConstraint : public IConstraint
{
    TOLVO_DECLARE_OBJECT_CLASS(RotationConstraint, IConstraint)

    RotationConstraint(MemoryLabel label, ObjectCreationMode mode) : IConstraint(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
