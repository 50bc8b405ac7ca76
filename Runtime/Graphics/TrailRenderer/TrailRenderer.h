// `TrailRenderer`: the component that draws a strip along the recent path of its Transform.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class TrailRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)

    TrailRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
