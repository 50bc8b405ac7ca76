// `ParticleSystemRenderer`: the component that draws the particles of the ParticleSystem beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Graphics/Renderer.h"

class ParticleSystemRenderer : public Renderer
{
    TOLVO_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

    static void RegisterClass(const char* module);
};
