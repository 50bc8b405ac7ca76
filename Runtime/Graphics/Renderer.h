// `Renderer`: the abstract base of every component that draws something.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Renderer : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Renderer, Component)

    Renderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
