// `BillboardRenderer`: the component that draws a billboard asset facing the camera.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class BillboardRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(BillboardRenderer, Renderer)

    BillboardRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
