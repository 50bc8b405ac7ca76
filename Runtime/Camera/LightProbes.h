// `LightProbes`: the baked light probes of a scene.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class LightProbes : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(LightProbes, NamedObject)

    LightProbes(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
