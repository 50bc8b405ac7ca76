// `FlareLayer`: the component that lets the Camera beside it draw lens flares.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class FlareLayer : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)

    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
