// `Collider`: the abstract base of the 3D collision shapes.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Collider : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Collider, Component)

    Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
