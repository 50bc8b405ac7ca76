// `Skybox`: the component that overrides the sky of the Camera beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Skybox : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Skybox, Behaviour)

    Skybox(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
