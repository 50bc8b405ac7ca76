// `Light`: the component that lights the scene from its Transform.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Light : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Light, Behaviour)

    Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
