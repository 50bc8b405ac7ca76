// `WheelJoint2D`: a wheel with suspension on a body.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

class WheelJoint2D : public AnchoredJoint2D
{
    TOLVO_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D)

    WheelJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
