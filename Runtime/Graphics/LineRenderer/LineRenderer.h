// `LineRenderer`: the component that draws a polyline as a camera-facing strip.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class LineRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(LineRenderer, Renderer)

    LineRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
