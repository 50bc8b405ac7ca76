// The engine's shutdown order (every object deleted so that scripts hear their disable notification, scene
// objects go before the assets they use and managers last), the clean-up after a scene load, and the
// collection of scene GameObjects for scene unloading. Services of subsystems above the object model
// (graphics, screen, platform) are reached through hooks their subsystems install; an absent hook is skipped.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"

struct EngineCleanupHooks
{
    // Shutdown.
    bool (*hasGraphicsDevice)() = nullptr;
    void (*finishRendering)() = nullptr; // waits for the device's job fences, then finishes rendering
    void (*clearTextRenderingCaches)() = nullptr;
    void (*destroyTempRenderTextures)() = nullptr;
    void (*forgetShaderRuntimeTemporaryTexture)() = nullptr;
    void (*releaseSerializedFileScratchBuffer)() = nullptr;
    void (*destroyManagedAttributeManager)() = nullptr;
    void (*releaseLightProbeProxyVolumeResources)() = nullptr;
    void (*destroyRenderBufferManager)() = nullptr;
    void (*cleanupShaderSystem)() = nullptr;
    void (*forgetMeshGPUBuffers)() = nullptr;
    void (*destroyMaterialGlobals)() = nullptr;
    void (*destroySharedGraphicsState)() = nullptr;
    void (*destroyGlobalShaderState)() = nullptr;
    void (*destroyGfxDevice)() = nullptr;
    void (*shutdownPlatformServices)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
    // After a load.
    void (*garbageCollectTempRenderTextures)() = nullptr; // age 0: every free temporary texture
    void (*invalidateGraphicsState)() = nullptr;
    void (*updateAllRenderers)() = nullptr;
    void (*applyQualitySettings)() = nullptr; // the current level again (-1, false)
    // Callbacks the graphics initialisation registers.
    void (*clearIntermediateRenderers)() = nullptr;
    void (*warmupPreloadedShaders)() = nullptr;
};

EngineCleanupHooks& GetEngineCleanupHooks();
// Set by the graphics initialisation; the headless player never sets it.
bool& GraphicsInitializedFlag();

void CleanupEngine();
void DestroyAllObjectsAtShutdown();
void CleanupEngineGraphics();
void CleanupAfterLoad();
void CollectSceneGameObjectInstanceIDs(dynamic_array<InstanceID>& out);
void ClearIntermediateRenderersCallback();
void WarmupPreloadedShadersCallback();
