// `VideoPlayer`: the component that plays a video clip.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class VideoPlayer : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(VideoPlayer, Behaviour)

    VideoPlayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
