// `SphereCollider`: a sphere collision shape.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Collider.h"

class SphereCollider : public Collider
{
    TOLVO_DECLARE_OBJECT_CLASS(SphereCollider, Collider)

    SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

    static void RegisterClass(const char* module);
};
