// `Texture`: the base of every texture asset.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Texture : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Texture, NamedObject)

    Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
