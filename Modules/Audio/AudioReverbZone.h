// `AudioReverbZone`: the component that applies reverb to the listener inside its zone.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour)

    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
