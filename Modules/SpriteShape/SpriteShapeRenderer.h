// `SpriteShapeRenderer`: the component that draws a sprite shape.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class SpriteShapeRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(SpriteShapeRenderer, Renderer)

    SpriteShapeRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
