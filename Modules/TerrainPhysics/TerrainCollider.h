// `TerrainCollider`: the collision shape of a terrain's height field.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Collider.h"

class TerrainCollider : public Collider
{
    TOLVO_DECLARE_OBJECT_CLASS(TerrainCollider, Collider)

    TerrainCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

    static void RegisterClass(const char* module);
};
