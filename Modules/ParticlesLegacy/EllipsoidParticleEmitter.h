// `EllipsoidParticleEmitter`: the component that emits legacy particles inside an ellipsoid.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/ParticlesLegacy/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    TOLVO_DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)

    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}

    static void RegisterClass(const char* module);
};
