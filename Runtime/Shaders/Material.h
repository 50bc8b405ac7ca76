// `Material`: a material asset: a shader with its property values.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Material : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Material, NamedObject)

    Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
