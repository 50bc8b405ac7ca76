// `MeshCollider`: a collision shape made from a mesh.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Collider.h"

class MeshCollider : public Collider
{
    TOLVO_DECLARE_OBJECT_CLASS(MeshCollider, Collider)

    MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

    static void RegisterClass(const char* module);
};
