// `ParticleRenderer`: the component that draws the legacy particles of the emitter beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class ParticleRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)

    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
