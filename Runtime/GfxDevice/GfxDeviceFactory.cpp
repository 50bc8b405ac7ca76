// The device factory: the only file that constructs back-end devices.
#include "Runtime/GfxDevice/GfxDeviceFactory.h"

#include <cstdio>

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"
#include "Runtime/GfxDevice/vulkan/VKDeviceCreation.h"
#include "Runtime/Loading/NativePluginRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"

const char* const kForcingGfxDeviceFormat = "Forcing GfxDevice: %s\n";
const char* const kForcedGfxDeviceNotBuiltFormat =
    "Forced GfxDevice '%s' was not built from editor, shaders will not be available\n";
const char* const kCannotReloadShadersMessage = "Cannot reload shaders on this platform";

namespace
{
GfxDeviceConstructor s_TestConstructor = nullptr;

// The build list is outside data: bounded, and only renderer values are tried.
enum : int32_t
{
    kMaxBuildGraphicsAPIs = 32
};

GfxDevice* TryRenderer(int renderer, GfxThreadingMode chosen)
{
    SetGfxThreadingMode(AdjustThreadingModeForRenderer(chosen, renderer));
    GfxDevice* device = CreateClientGfxDevice(renderer, 0);
    if (device == nullptr)
        SetGfxThreadingMode(chosen);
    return device;
}

bool BuildListHas(const int32_t* list, int32_t count, int renderer)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == renderer || (renderer == kGfxRendererD3D12 && list[i] == kGfxRendererD3D11))
            return true;
    return false;
}

void InstallNativePluginDeviceServices()
{
    NativePluginDeviceServices& services = GetNativePluginDeviceServices();
    services.hasGfxDevice = &HasGfxDevice;
    services.isUnderlyingGfxDeviceThread = &IsUnderlyingGfxDeviceThread;
    services.getNativeGfxDevice = [] { return GetGfxDevice().GetNativeGfxDevice(); };
    services.getRendererType = [] { return int32_t(GetGfxDevice().GetRenderer()); };
    services.beforePluginRender = [] {
        if (GfxDevice* device = GetUnderlyingGfxDevice())
            device->BeforePluginRender();
    };
    services.afterPluginRender = [] {
        if (GfxDevice* device = GetUnderlyingGfxDevice())
            device->AfterPluginRender();
    };
    services.invalidateState = [] { GetGfxDevice().InvalidateState(); };
    services.acquireContextOwnership = [] { GetGfxDevice().AcquireContextOwnership(); };
    services.releaseContextOwnership = [] { GetGfxDevice().ReleaseContextOwnership(); };
}

void CallService(void (*service)())
{
    if (service != nullptr)
        service();
}
} // namespace

void SetGfxDeviceConstructorForTests(GfxDeviceConstructor constructor)
{
    s_TestConstructor = constructor;
}

void ClientGfxDeviceRegistry::Release(GfxDevice* mainDevice)
{
    // No threaded client holds the device yet; the threaded device adds its hold here.
    GfxIgnoreArguments(mainDevice);
}

GfxDevice* CreateUnderlyingGfxDevice(int renderer)
{
    SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    if (s_TestConstructor != nullptr)
        return s_TestConstructor(renderer);
    switch (renderer)
    {
        case kGfxRendererNull: return CreateNullGfxDevice();
        case kGfxRendererVulkan: return CreateVulkanGfxDevice();
        // The OpenGL (8, 11, 17) back end is constructed here once it exists.
        default: return nullptr;
    }
}

GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags)
{
    // Modes 0 and 4 hand out the real device itself; the others put a client in front of it.
    const GfxThreadingMode mode = GetGfxThreadingMode();
    if (mode != kGfxThreadingModeDirect && mode != kGfxThreadingModeDirectNativeJobs)
        return CreateGfxDeviceClientForMode(renderer, flags, mode);
    GfxDevice* device = CreateUnderlyingGfxDevice(renderer);
    if (device == nullptr)
        return nullptr;
    SetUnderlyingGfxDevice(device);
    SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    if (ThreadableGfxDevice* threadable = dynamic_cast<ThreadableGfxDevice*>(device))
        threadable->OnDeviceCreated(false);
    return device;
}

GfxDevice* CreateGfxDevice()
{
    const GfxThreadingMode chosen = ChooseGfxThreadingMode();
    SetGfxThreadingMode(chosen);
    GetEngineCallbacks().beforeGfxDeviceCreated.Invoke();

    GfxDevice* device = nullptr;
    int32_t buildList[kMaxBuildGraphicsAPIs];
    int32_t buildCount = -1;
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (services.getBuildGraphicsAPIs != nullptr)
    {
        buildCount = services.getBuildGraphicsAPIs(buildList, kMaxBuildGraphicsAPIs);
        if (buildCount > kMaxBuildGraphicsAPIs)
            buildCount = kMaxBuildGraphicsAPIs;
    }

    const int forced = GetForcedGfxRenderer();
    if (forced >= 0 && forced < kGfxRendererCount)
    {
        const char* name = GetGfxDeviceRendererName(forced);
        ConsolePrintf(kForcingGfxDeviceFormat, name);
        if (forced != kGfxRendererNull && !BuildListHas(buildList, buildCount, forced))
        {
            char message[256];
            std::snprintf(message, sizeof(message), kForcedGfxDeviceNotBuiltFormat, name);
            ErrorString(message);
            if (!HasCommandLineArgument("force-gfx-without-build"))
                return nullptr;
        }
        device = TryRenderer(forced, chosen);
    }
    for (int32_t i = 0; device == nullptr && i < buildCount; ++i)
    {
        // Unknown values in the list are skipped rather than handed to the factory.
        if (buildList[i] < 0 || buildList[i] >= kGfxRendererCount)
            continue;
        device = TryRenderer(buildList[i], chosen);
    }
    if (device == nullptr)
    {
        SetGfxThreadingMode(chosen == kGfxThreadingModeDirectNativeJobs ? kGfxThreadingModeClientWorkerJobs : chosen);
        device = CreateClientGfxDevice(kGfxRendererOpenGLCore, 0);
        if (device == nullptr)
        {
            SetGfxThreadingMode(chosen);
            return nullptr;
        }
    }

    SetGfxDevice(device);
    if (GetGfxThreadingMode() == kGfxThreadingModeDirect)
    {
        SetUnderlyingGfxDevice(device);
        SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    }
    InstallNativePluginDeviceServices();
    GetGraphicsCaps().FinishInitialization();
    CallService(services.createRenderTextureIdMap);
    if (GetGraphicsCaps().supportsGPUFence)
        CallService(services.createGpuFenceManager);
    CallService(services.setBackBufferActive);
    GetPlayerLoopCallbacks().PreLateUpdate_EndGraphicsJobsLate = &PlayerLoop_PreLateUpdate_EndGraphicsJobsLate;
    return device;
}

void DestroyGfxDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    ClientGfxDeviceRegistry::Release(device);
    if (device != nullptr)
    {
        if (GetUnderlyingGfxDevice() == device)
            SetUnderlyingGfxDevice(nullptr);
        delete device;
        SetGfxDevice(nullptr);
    }
    GetGraphicsCaps().ReleaseStrings();
    const GfxDeviceServices& services = GetGfxDeviceServices();
    CallService(services.destroyRenderTextureIdMap);
    CallService(services.destroyGpuFenceManager);
}

void DestroyUnderlyingGfxDevice()
{
    delete GetUnderlyingGfxDevice();
    SetUnderlyingGfxDevice(nullptr);
}

void ReloadGraphicsResources(uint32_t flags)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if ((flags & 4) != 0)
        CallService(services.reloadAllTextures);
    if ((flags & 2) != 0)
        ErrorString(kCannotReloadShadersMessage);
    if ((flags & 1) != 0)
        CallService(services.restoreActiveRenderTargets);
}

void PlayerLoop_PreLateUpdate_EndGraphicsJobsLate()
{
    GfxDevice* device = GetCurrentThreadGfxDevice();
    if (device == nullptr || device->HandlesFrameEndItself())
        return;
    device->WaitOnJobFences();
    const GfxDeviceServices& services = GetGfxDeviceServices();
    device->AdvanceDynamicBuffersFrame(
        services.getDynamicBuffersFrameNumber != nullptr ? services.getDynamicBuffersFrameNumber() : 0);
    CallService(services.processGpuFences);
}

bool IsVulkanRendererAvailable()
{
    return DetectVulkan() == 2;
}
