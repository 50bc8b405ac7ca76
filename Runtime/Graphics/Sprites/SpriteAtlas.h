// `SpriteAtlas`: a packed atlas of sprites.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class SpriteAtlas : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(SpriteAtlas, NamedObject)

    SpriteAtlas(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
