// `FixedJoint2D`: the component that locks two bodies together.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

class FixedJoint2D : public AnchoredJoint2D
{
    TOLVO_DECLARE_OBJECT_CLASS(FixedJoint2D, AnchoredJoint2D)

    FixedJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
