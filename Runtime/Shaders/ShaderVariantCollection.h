// `ShaderVariantCollection`: a list of shader variants to prepare ahead of use.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class ShaderVariantCollection : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)

    ShaderVariantCollection(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
