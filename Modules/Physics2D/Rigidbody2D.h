// `Rigidbody2D`: the component that puts its GameObject under the 2D physics simulation.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Rigidbody2D : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Rigidbody2D, Component)

    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
