// `Texture2DArray`: an array of two-dimensional textures.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

class Texture2DArray : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(Texture2DArray, Texture)

    Texture2DArray(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void RegisterClass(const char* module);
};
