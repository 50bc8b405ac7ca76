// `ParticleAnimator`: the component that animates the legacy particles of the emitter beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class ParticleAnimator : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(ParticleAnimator, Component)

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
