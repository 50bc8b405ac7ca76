// `CustomRenderTexture`: a render texture updated by a material.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/RenderTexture.h"

class CustomRenderTexture : public RenderTexture
{
    TOLVO_DECLARE_OBJECT_CLASS(CustomRenderTexture, RenderTexture)

    CustomRenderTexture(MemoryLabel label, ObjectCreationMode mode) : RenderTexture(label, mode) {}

    static void RegisterClass(const char* module);
};
