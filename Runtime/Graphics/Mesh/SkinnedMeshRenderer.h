// `SkinnedMeshRenderer`: the component that draws a mesh deformed by bones and blend shapes.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class SkinnedMeshRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)

    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
