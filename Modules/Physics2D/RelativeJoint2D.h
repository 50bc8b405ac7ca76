// `RelativeJoint2D`: the component that keeps two bodies at a relative offset.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Joint2D.h"

class RelativeJoint2D : public Joint2D
{
    TOLVO_DECLARE_OBJECT_CLASS(RelativeJoint2D, Joint2D)

    RelativeJoint2D(MemoryLabel label, ObjectCreationMode mode) : Joint2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
