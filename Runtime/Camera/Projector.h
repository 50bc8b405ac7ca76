// `Projector`: the component that projects a material onto the scene.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Projector : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Projector, Behaviour)

    Projector(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
    void AddToManager() override {}
    void RemoveFromManager() override {}

};
