// `TilemapRenderer`: the component that draws the Tilemap beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class TilemapRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(TilemapRenderer, Renderer)

    TilemapRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
