// `Flare`: a lens flare asset.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Flare : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Flare, NamedObject)

    Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
