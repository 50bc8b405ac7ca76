// `PolygonCollider2D`: a collision shape made of polygon paths.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class PolygonCollider2D : public Collider2D
{
    TOLVO_DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D)

    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
