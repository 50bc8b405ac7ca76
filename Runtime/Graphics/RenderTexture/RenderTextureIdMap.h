// The map from a render texture's TextureID to the render texture, created after the device and freed with
// it. Readers on any thread take the read side of its lock.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

class RenderTextureIdMap
{
public:
    static void Create();
    static void Destroy();
    static bool Exists();
    // Both do nothing while the map does not exist.
    static void Insert(TextureID id, RenderTexture* texture);
    static void Remove(TextureID id);
    static RenderTexture* Find(TextureID id);
};
