// `LODGroup`: the component that switches its renderers by screen size.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class LODGroup : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(LODGroup, Component)

    LODGroup(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
