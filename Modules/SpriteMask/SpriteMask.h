// `SpriteMask`: the component that masks sprites with the shape of a sprite.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class SpriteMask : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(SpriteMask, Renderer)

    SpriteMask(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
