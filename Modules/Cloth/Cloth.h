// `Cloth`: the component that simulates the skinned mesh beside it as cloth.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Cloth : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Cloth, Behaviour)

    Cloth(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
