// `ParticleSystem`: the component that emits, simulates and owns particles.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class ParticleSystem : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(ParticleSystem, Component)

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
