// `AimConstraint`: the component that turns its Transform to face the weighted sources.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Animation/Constraints/IConstraint.h"

class AimConstraint : public IConstraint
{
    TOLVO_DECLARE_OBJECT_CLASS(AimConstraint, IConstraint)

    AimConstraint(MemoryLabel label, ObjectCreationMode mode) : IConstraint(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
