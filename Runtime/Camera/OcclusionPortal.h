// `OcclusionPortal`: the component that opens or closes a portal of the occlusion data.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class OcclusionPortal : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(OcclusionPortal, Component)

    OcclusionPortal(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
