// `BoxCollider2D`: a rectangle collision shape.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    TOLVO_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)

    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
