// The device-event listener registry.
#include "Runtime/GfxDevice/vulkan/VKDeviceEventRegistry.h"

VKDeviceEventRegistry& GetVKDeviceEventRegistry()
{
    static VKDeviceEventRegistry registry;
    return registry;
}

void VKDeviceEventRegistry::Register(VKDeviceEventListener* listener, uint32_t mask)
{
    for (int32_t kind = 0; kind < kVKDeviceEventKindCount; ++kind)
        if (mask & (1u << kind))
            m_Lists[kind].push_back(listener);
}

void VKDeviceEventRegistry::Unregister(VKDeviceEventListener* listener, uint32_t mask)
{
    for (int32_t kind = 0; kind < kVKDeviceEventKindCount; ++kind)
    {
        if (!(mask & (1u << kind)))
            continue;
        dynamic_array<VKDeviceEventListener*>& list = m_Lists[kind];
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i] == listener)
            {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
    }
}

#define VK_BROADCAST(Notify, On, kind)                                                                             \
    void VKDeviceEventRegistry::Notify(uint64_t handle)                                                            \
    {                                                                                                              \
        for (VKDeviceEventListener* listener : m_Lists[kind])                                                      \
            listener->On(handle);                                                                                  \
    }
VK_BROADCAST(NotifyDescriptorSetLayoutDestroyed, OnDescriptorSetLayoutDestroyed, kVKEventDescriptorSetLayoutDestroyed)
VK_BROADCAST(NotifyAnyBufferDestroyed, OnAnyBufferDestroyed, kVKEventAnyBufferDestroyed)
VK_BROADCAST(NotifyBufferDestroyed, OnBufferDestroyed, kVKEventBufferDestroyed)
VK_BROADCAST(NotifyImageDestroyed, OnImageDestroyed, kVKEventImageDestroyed)
VK_BROADCAST(NotifyImageViewDestroyed, OnImageViewDestroyed, kVKEventImageViewDestroyed)
VK_BROADCAST(NotifyBufferViewDestroyed, OnBufferViewDestroyed, kVKEventBufferViewDestroyed)
#undef VK_BROADCAST

void VKDeviceEventRegistry::NotifyFrameEnd()
{
    for (VKDeviceEventListener* listener : m_Lists[kVKEventFrameEnd])
        listener->OnFrameEnd();
}
