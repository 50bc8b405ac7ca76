// `AnchoredJoint2D`: the abstract base of the 2D joints with two anchors.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Joint2D.h"

class AnchoredJoint2D : public Joint2D
{
    TOLVO_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)

    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode) : Joint2D(label, mode) {}

    static void RegisterClass(const char* module);
};
