// `ParentConstraint`: the component that moves and rotates its Transform as if parented to its sources.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Animation/Constraints/IConstraint.h"

class ParentConstraint : public IConstraint
{
    TOLVO_DECLARE_OBJECT_CLASS(ParentConstraint, IConstraint)

    ParentConstraint(MemoryLabel label, ObjectCreationMode mode) : IConstraint(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
