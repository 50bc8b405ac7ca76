// `LensFlare`: the component that draws a lens flare.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class LensFlare : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(LensFlare, Behaviour)

    LensFlare(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
    void AddToManager() override {}
    void RemoveFromManager() override {}

};
