// `TargetJoint2D`: the component that pulls a body towards a target point.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Joint2D.h"

class TargetJoint2D : public Joint2D
{
    TOLVO_DECLARE_OBJECT_CLASS(TargetJoint2D, Joint2D)

    TargetJoint2D(MemoryLabel label, ObjectCreationMode mode) : Joint2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
