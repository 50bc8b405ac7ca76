// `LightmapSettings`: the scene's lightmaps and their mode.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class LightmapSettings : public LevelGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    static void RegisterClass(const char* module);
};
