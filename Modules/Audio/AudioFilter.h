// `AudioFilter`: the abstract base of the audio filter components.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class AudioFilter : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)

    AudioFilter(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
};
