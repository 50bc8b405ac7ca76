// `WorldParticleCollider`: the component that collides the legacy particles beside it with the world.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class WorldParticleCollider : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(WorldParticleCollider, Component)

    WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
