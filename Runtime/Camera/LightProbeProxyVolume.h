// `LightProbeProxyVolume`: the component that samples light probes over a volume for large objects.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class LightProbeProxyVolume : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(LightProbeProxyVolume, Behaviour)

    LightProbeProxyVolume(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
    void AddToManager() override {}
    void RemoveFromManager() override {}

};
