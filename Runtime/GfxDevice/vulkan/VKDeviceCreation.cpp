// Creation of the Vulkan device for the factory.
#include "Runtime/GfxDevice/vulkan/VKDeviceCreation.h"

#include "Runtime/GfxDevice/vulkan/VKContext.h"

GfxDevice* CreateVulkanGfxDevice()
{
    if (DetectVulkan() != 2)
        return nullptr;
    if (CreateVKContext() == nullptr)
        return nullptr;
    // The device classes are constructed here on the context once they land.
    DestroyVKContext();
    return nullptr;
}
