// `CubemapArray`: an array of cube textures.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

class CubemapArray : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(CubemapArray, Texture)

    CubemapArray(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void RegisterClass(const char* module);
};
