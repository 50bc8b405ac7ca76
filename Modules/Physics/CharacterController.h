// `CharacterController`: a capsule moved by script with collisions, not by forces.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Collider.h"

class CharacterController : public Collider
{
    TOLVO_DECLARE_OBJECT_CLASS(CharacterController, Collider)

    CharacterController(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

    static void RegisterClass(const char* module);
};
