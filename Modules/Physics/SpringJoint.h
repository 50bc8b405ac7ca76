// `SpringJoint`: the component that keeps two bodies within a distance band with a spring.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Joint.h"

class SpringJoint : public Joint
{
    TOLVO_DECLARE_OBJECT_CLASS(SpringJoint, Joint)

    SpringJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    static void RegisterClass(const char* module);
};
