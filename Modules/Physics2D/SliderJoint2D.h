// `SliderJoint2D`: the component that lets a body slide along a line.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/AnchoredJoint2D.h"

class SliderJoint2D : public AnchoredJoint2D
{
    TOLVO_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)

    SliderJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
