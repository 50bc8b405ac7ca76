// The clearing of intermediate renderers reaches the scenes through the core loop's services.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/EngineShutdown.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"
#include "Runtime/Player/PlayerRenderingServices.h"

TEST(PlayerRenderingServices, TheClearingEntriesEmptyTheScenes)
{
    const PlayerLoopCoreServices saved = GetPlayerLoopCoreServices();
    const EngineCleanupHooks savedHooks = GetEngineCleanupHooks();
    InstallIntermediateRendererServices();
    GetRendererScene().AddIntermediateRenderer(new IntermediateRenderer());
    GetRendererScene().AddIntermediateRenderer(new IntermediateRenderer(), 5);
    GetPlayerLoopCoreServices().clearCameraIntermediateRenderers();
    EXPECT_EQ(0, GetCameraIntermediateRenderers().Find(5)->GetIntermediateRendererCount());
    EXPECT_EQ(1, GetRendererScene().GetIntermediateRendererCount());
    GetPlayerLoopCoreServices().clearIntermediateRenderers();
    EXPECT_EQ(0, GetRendererScene().GetIntermediateRendererCount());
    EXPECT_EQ(GetEngineCleanupHooks().clearIntermediateRenderers, GetPlayerLoopCoreServices().clearIntermediateRenderers);
    GetPlayerLoopCoreServices() = saved;
    GetEngineCleanupHooks() = savedHooks;
}
