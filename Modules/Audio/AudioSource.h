// `AudioSource`: the component that plays sound at its GameObject's position.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Audio/AudioBehaviour.h"

class AudioSource : public AudioBehaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)

    AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
