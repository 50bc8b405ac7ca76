// The broadcast of Vulkan object destructions to the caches that remember handles. A destroyer broadcasts the
// handle before destroying the object; a cache registers once with a mask of the kinds it cares about.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

enum VKDeviceEventKind : int32_t
{
    kVKEventDescriptorSetLayoutDestroyed = 0,
    kVKEventAnyBufferDestroyed,
    kVKEventBufferDestroyed, // uniform, storage, uniform-texel or storage-texel usage (0x3c)
    kVKEventImageDestroyed,
    kVKEventImageViewDestroyed,
    kVKEventFrameEnd,
    kVKEventBufferViewDestroyed,
    kVKDeviceEventKindCount
};

class VKDeviceEventListener
{
public:
    virtual void OnDescriptorSetLayoutDestroyed(uint64_t layout) = 0;
    virtual void OnAnyBufferDestroyed(uint64_t buffer) = 0;
    virtual void OnBufferDestroyed(uint64_t buffer) = 0;
    virtual void OnImageDestroyed(uint64_t image) = 0;
    virtual void OnImageViewDestroyed(uint64_t view) = 0;
    virtual void OnFrameEnd() = 0;
    virtual void OnBufferViewDestroyed(uint64_t view) = 0;

protected:
    ~VKDeviceEventListener() = default;
};

// Not locked: (un)registration must not run while a broadcast walks the same list.
class VKDeviceEventRegistry
{
public:
    // Mask bit k (0x01 to 0x40) selects kind k.
    void Register(VKDeviceEventListener* listener, uint32_t mask);
    // The last listener of a list takes the removed one's place.
    void Unregister(VKDeviceEventListener* listener, uint32_t mask);

    void NotifyDescriptorSetLayoutDestroyed(uint64_t layout);
    void NotifyAnyBufferDestroyed(uint64_t buffer);
    void NotifyBufferDestroyed(uint64_t buffer);
    void NotifyImageDestroyed(uint64_t image);
    void NotifyImageViewDestroyed(uint64_t view);
    void NotifyFrameEnd();
    void NotifyBufferViewDestroyed(uint64_t view);

    const dynamic_array<VKDeviceEventListener*>& Listeners(int32_t kind) const { return m_Lists[kind]; }

private:
    dynamic_array<VKDeviceEventListener*> m_Lists[kVKDeviceEventKindCount] = {
        dynamic_array<VKDeviceEventListener*>(kMemGfxDevice), dynamic_array<VKDeviceEventListener*>(kMemGfxDevice),
        dynamic_array<VKDeviceEventListener*>(kMemGfxDevice), dynamic_array<VKDeviceEventListener*>(kMemGfxDevice),
        dynamic_array<VKDeviceEventListener*>(kMemGfxDevice), dynamic_array<VKDeviceEventListener*>(kMemGfxDevice),
        dynamic_array<VKDeviceEventListener*>(kMemDynamicArray)};
};

VKDeviceEventRegistry& GetVKDeviceEventRegistry();
