// `WheelCollider`: a vehicle wheel with suspension and tyre friction.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Physics/Collider.h"

class WheelCollider : public Collider
{
    TOLVO_DECLARE_OBJECT_CLASS(WheelCollider, Collider)

    WheelCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

    static void RegisterClass(const char* module);
};
