#include "Runtime/Graphics/RenderTexture/GpuFenceManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GpuFenceManager* s_Manager = nullptr;
}

void GpuFenceManager::Create()
{
    if (s_Manager == nullptr)
        s_Manager = new GpuFenceManager();
}

void GpuFenceManager::Destroy()
{
    delete s_Manager;
    s_Manager = nullptr;
}

GpuFenceManager* GpuFenceManager::Get()
{
    return s_Manager;
}

bool GpuFenceManager::Track(uint64_t deviceFence)
{
    for (int32_t i = 0; i < kPoolSize; ++i)
    {
        if (m_Used[i])
            continue;
        m_Used[i] = true;
        m_Fences[i] = deviceFence;
        return true;
    }
    return false;
}

void GpuFenceManager::Process()
{
    for (int32_t i = 0; i < kPoolSize; ++i)
    {
        if (!m_Used[i] || !HasUnderlyingGPUFencePassed(m_Fences[i]))
            continue;
        ReleaseUnderlyingGPUFence(m_Fences[i]);
        m_Used[i] = false;
    }
}

int32_t GpuFenceManager::GetPendingCount() const
{
    int32_t count = 0;
    for (bool used : m_Used)
        count += used ? 1 : 0;
    return count;
}
