// `AudioReverbFilter`: the component that adds reverb to the sound beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Audio/AudioFilter.h"

class AudioReverbFilter : public AudioFilter
{
    TOLVO_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)

    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
