// `Joint`: the abstract base of the joints between rigid bodies.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Joint : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Joint, Component)

    Joint(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
