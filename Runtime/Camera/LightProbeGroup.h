// `LightProbeGroup`: the component that places light probes.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class LightProbeGroup : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(LightProbeGroup, Behaviour)

    LightProbeGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
    void AddToManager() override {}
    void RemoveFromManager() override {}

};
