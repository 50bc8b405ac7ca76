// `ConfigurableJoint`: a joint whose six degrees of freedom are set one by one.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Joint.h"

class ConfigurableJoint : public Joint
{
    TOLVO_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)

    ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    static void RegisterClass(const char* module);
};
