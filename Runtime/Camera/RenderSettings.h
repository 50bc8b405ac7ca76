// `RenderSettings`: the scene's fog, ambient light, skybox and halo settings.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class RenderSettings : public LevelGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)

    RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    static void RegisterClass(const char* module);
};
