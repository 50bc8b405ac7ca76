// `Rigidbody`: the component that puts its GameObject under the physics simulation.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Rigidbody : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Rigidbody, Component)

    Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
