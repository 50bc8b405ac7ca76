// `OcclusionArea`: the component that marks a volume of the occlusion data.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class OcclusionArea : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(OcclusionArea, Component)

    OcclusionArea(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
