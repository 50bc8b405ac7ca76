// `FixedJoint`: the component that locks its Rigidbody to another body or to the world.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Joint.h"

class FixedJoint : public Joint
{
    TOLVO_DECLARE_OBJECT_CLASS(FixedJoint, Joint)

    FixedJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    static void RegisterClass(const char* module);
};
