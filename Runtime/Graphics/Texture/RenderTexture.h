// `RenderTexture`: a texture that cameras and command buffers render into.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

class RenderTexture : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(RenderTexture, Texture)

    RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void RegisterClass(const char* module);
};
