// `CharacterJoint`: a ball-and-socket joint with twist and swing limits.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Joint.h"

class CharacterJoint : public Joint
{
    TOLVO_DECLARE_OBJECT_CLASS(CharacterJoint, Joint)

    CharacterJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    static void RegisterClass(const char* module);
};
