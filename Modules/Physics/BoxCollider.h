// `BoxCollider`: an oriented box collision shape.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Collider.h"

class BoxCollider : public Collider
{
    TOLVO_DECLARE_OBJECT_CLASS(BoxCollider, Collider)

    BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

    static void RegisterClass(const char* module);
};
