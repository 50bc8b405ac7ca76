// `Texture2D`: a two-dimensional texture asset.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

class Texture2D : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(Texture2D, Texture)

    Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void RegisterClass(const char* module);
};
