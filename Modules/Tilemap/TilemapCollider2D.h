// `TilemapCollider2D`: the 2D collision shapes of the Tilemap beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class TilemapCollider2D : public Collider2D
{
    TOLVO_DECLARE_OBJECT_CLASS(TilemapCollider2D, Collider2D)

    TilemapCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
