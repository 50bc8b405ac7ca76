// `Sprite`: a sprite asset: a rectangle of a texture with its mesh and pivot.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Sprite : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Sprite, NamedObject)

    Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
