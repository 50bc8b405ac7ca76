// `Halo`: the component that draws a glow around its Transform.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Halo : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Halo, Behaviour)

    Halo(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
