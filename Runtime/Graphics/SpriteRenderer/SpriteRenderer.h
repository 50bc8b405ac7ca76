// `SpriteRenderer`: the component that draws a sprite.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class SpriteRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)

    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
