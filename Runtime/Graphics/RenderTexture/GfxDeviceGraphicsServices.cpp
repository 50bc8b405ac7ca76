#include "Runtime/Graphics/RenderTexture/GfxDeviceGraphicsServices.h"

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Graphics/RenderTexture/GpuFenceManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureIdMap.h"
#include "Runtime/Input/TimeManager.h"

void InstallGfxDeviceGraphicsServices()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.setBackBufferActive = [] { RenderTexture::SetActive(nullptr, 0, -1, 0, 0); };
    services.createRenderTextureIdMap = &RenderTextureIdMap::Create;
    services.destroyRenderTextureIdMap = &RenderTextureIdMap::Destroy;
    services.createGpuFenceManager = &GpuFenceManager::Create;
    services.destroyGpuFenceManager = &GpuFenceManager::Destroy;
    services.processGpuFences = [] {
        if (GpuFenceManager* manager = GpuFenceManager::Get())
            manager->Process();
    };
    services.getDynamicBuffersFrameNumber = [] {
        const TimeManager* time = GetTimeManager();
        return time != nullptr ? time->GetFrameCount() : int32_t(0);
    };
}
