// `AudioLowPassFilter`: the component that filters out the high frequencies of the sound beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Audio/AudioFilter.h"

class AudioLowPassFilter : public AudioFilter
{
    TOLVO_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)

    AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
