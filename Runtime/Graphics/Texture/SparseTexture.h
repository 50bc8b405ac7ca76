// `SparseTexture`: a texture whose tiles are resident on demand.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

class SparseTexture : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(SparseTexture, Texture)

    SparseTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void RegisterClass(const char* module);
};
