// `NetworkView`: the component that synchronises its GameObject over the legacy network.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class NetworkView : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(NetworkView, Behaviour)

    NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
