#include "Runtime/Player/PlayerRenderingServices.h"

#include "Runtime/BaseClasses/EngineShutdown.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"

void InstallIntermediateRendererServices()
{
    PlayerLoopCoreServices& services = GetPlayerLoopCoreServices();
    services.clearIntermediateRenderers = ClearIntermediateRenderers;
    services.clearCameraIntermediateRenderers = ClearCameraIntermediateRenderers;
    GetEngineCleanupHooks().clearIntermediateRenderers = ClearIntermediateRenderers;
}
