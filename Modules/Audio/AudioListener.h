// `AudioListener`: the ears of the scene.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Audio/AudioBehaviour.h"

class AudioListener : public AudioBehaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)

    AudioListener(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
