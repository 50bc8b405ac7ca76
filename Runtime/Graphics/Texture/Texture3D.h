// `Texture3D`: a volume texture asset.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

class Texture3D : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(Texture3D, Texture)

    Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static void RegisterClass(const char* module);
};
