// What the device layer needs of the layers above it (render textures, textures, shader globals, build
// settings, the frame clock). Those layers install the entries at start-up; an absent entry means the service
// does not exist in this run and the device goes on without it.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GfxDeviceServices
{
    // RenderTexture::SetActive(null, 0, -1, 0, 0): the back buffer becomes the active render target.
    void (*setBackBufferActive)() = nullptr;
    void (*createRenderTextureIdMap)() = nullptr;
    void (*destroyRenderTextureIdMap)() = nullptr;
    void (*createGpuFenceManager)() = nullptr;
    void (*destroyGpuFenceManager)() = nullptr;
    // Processes the GPU fence manager's fences; absent while there is no manager.
    void (*processGpuFences)() = nullptr;
    // The build settings' graphics API list: writes at most `capacity` entries, returns how many exist (-1 when
    // there are no build settings).
    int32_t (*getBuildGraphicsAPIs)(int32_t* out, int32_t capacity) = nullptr;
    // The frame number passed to the dynamic buffers at the end of graphics jobs.
    int32_t (*getDynamicBuffersFrameNumber)() = nullptr;
    // Binds the texture of `texture` as the global shader texture named "_TolvoFBInput<index>".
    void (*setFramebufferInputTexture)(int32_t index, TextureID texture) = nullptr;
    // ReloadGraphicsResources: every texture uploads again; the active render targets are bound again.
    void (*reloadAllTextures)() = nullptr;
    void (*restoreActiveRenderTargets)() = nullptr;
    // One step of the asynchronous upload manager for the device, and whether an upload has completed.
    void (*processAsyncUploads)(int32_t timeSlice, int32_t bufferSize, bool argument) = nullptr;
    bool (*isAsyncUploadComplete)(int32_t upload) = nullptr;
    void (*waitForAsyncUploadProgress)() = nullptr;
    // The dynamic-resolution set of render surfaces.
    void (*registerScalableSurface)(RenderSurfaceBase* surface) = nullptr;
    void (*unregisterScalableSurface)(RenderSurfaceBase* surface) = nullptr;
};

GfxDeviceServices& GetGfxDeviceServices();
