// `Cubemap`: a cube texture asset.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/Graphics/Texture/Texture2D.h"

class Cubemap : public Texture2D
{
    TOLVO_DECLARE_OBJECT_CLASS(Cubemap, Texture2D)

    Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode) {}

    static void RegisterClass(const char* module);
};
