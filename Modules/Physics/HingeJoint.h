// `HingeJoint`: the component that holds its Rigidbody to a rotation about one axis.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Joint.h"

class HingeJoint : public Joint
{
    TOLVO_DECLARE_OBJECT_CLASS(HingeJoint, Joint)

    HingeJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    static void RegisterClass(const char* module);
};
