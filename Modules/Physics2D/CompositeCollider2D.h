// `CompositeCollider2D`: the component that merges the shapes of the colliders below it into one.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class CompositeCollider2D : public Collider2D
{
    TOLVO_DECLARE_OBJECT_CLASS(CompositeCollider2D, Collider2D)

    CompositeCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
