// The process-wide device pointers: the main device, the per-thread current device, the underlying device
// that talks to the GPU and the thread that drives it, and the installed upper-layer services.
#include <pthread.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Shaders/ShaderProgramData.h"

namespace
{
GfxDevice* s_MainDevice = nullptr;
thread_local GfxDevice* t_CurrentDevice = nullptr;
GfxDevice* s_UnderlyingDevice = nullptr;
uint64_t s_UnderlyingThread = 0;
GfxDeviceServices s_Services;
} // namespace

GfxDeviceServices& GetGfxDeviceServices()
{
    return s_Services;
}

bool HasGfxDevice()
{
    return s_MainDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *GetGfxDeviceOrMain();
}

GfxDevice* GetGfxDevicePtr()
{
    return GetGfxDeviceOrMain();
}

GfxDevice* GetCurrentThreadGfxDevice()
{
    return t_CurrentDevice;
}

GfxDevice* GetGfxDeviceOrMain()
{
    return t_CurrentDevice != nullptr ? t_CurrentDevice : s_MainDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_MainDevice = device;
    t_CurrentDevice = device;
}

void SetThreadGfxDevice(GfxDevice* device)
{
    t_CurrentDevice = device;
}

bool IsMainGfxDeviceCurrent()
{
    return t_CurrentDevice == s_MainDevice;
}

GfxDevice* GetUnderlyingGfxDevice()
{
    return s_UnderlyingDevice;
}

GfxDevice* GetUnderlyingGfxDeviceInternal()
{
    return s_UnderlyingDevice;
}

static int32_t QueryUnderlyingRendererKind()
{
    const GfxDevice* device = s_UnderlyingDevice;
    return device != nullptr ? static_cast<int32_t>(device->GetRenderer()) : static_cast<int32_t>(kGfxRendererNull);
}

void SetUnderlyingGfxDevice(GfxDevice* device)
{
    s_UnderlyingDevice = device;
    // The shaders sit below the device and learn the renderer kind through this query.
    SetUnderlyingRendererKindQuery(&QueryUnderlyingRendererKind);
}

void SetUnderlyingGfxDeviceThread(uint64_t threadId)
{
    s_UnderlyingThread = threadId;
    if (s_UnderlyingDevice != nullptr)
        s_UnderlyingDevice->SetUnderlyingThread(threadId);
}

uint64_t GetUnderlyingGfxDeviceThread()
{
    return s_UnderlyingThread;
}

uint64_t GetCurrentGfxThreadId()
{
    return static_cast<uint64_t>(pthread_self());
}

bool IsUnderlyingGfxDeviceThread()
{
    return s_UnderlyingThread == GetCurrentGfxThreadId();
}

void WaitOnGfxDeviceJobFences()
{
    if (t_CurrentDevice != nullptr)
        t_CurrentDevice->WaitOnJobFences();
}

bool HasUnderlyingGPUFencePassed(uint64_t fence)
{
    return s_UnderlyingDevice == nullptr || s_UnderlyingDevice->HasGPUFencePassed(fence);
}

void ReleaseUnderlyingGPUFence(uint64_t fence)
{
    if (s_UnderlyingDevice != nullptr)
        s_UnderlyingDevice->ReleaseGPUFence(fence);
}

void IssueXREventOnDevice(GfxDevice& device, int32_t kind, intptr_t data)
{
    device.IssueXREvent(kind, data);
}
