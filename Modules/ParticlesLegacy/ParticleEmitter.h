// `ParticleEmitter`: the abstract base of the legacy particle emitters.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class ParticleEmitter : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(ParticleEmitter, Component)

    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
