// `GraphicsSettings`: the project's graphics settings manager.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class GraphicsSettings : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    static void RegisterClass(const char* module);
};
