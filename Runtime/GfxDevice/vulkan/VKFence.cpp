// The frame-fence pool.
#include "Runtime/GfxDevice/vulkan/VKFence.h"

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/vulkan/VKResult.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kVKFenceUnit = "Runtime/GfxDevice/vulkan/VKFence";
const char* const kVulkanDeviceLostMessage =
    "Vulkan device lost: the GPU stopped responding, rendering stops";

namespace
{
struct FencePool
{
    dynamic_array<VkFence> inFlight{kMemDynamicArray};
    dynamic_array<VkFence> free{kMemDynamicArray};
    uint64_t maxInFlight = 0;
    uint64_t completedCount = 0;
    bool deviceLost = false;
};

FencePool& Pool()
{
    static FencePool pool;
    return pool;
}

enum : int32_t
{
    kBlockingWaitLine = 100,
    kPollLine = 112,
};

// Reports a failed wait; device loss (or a blocking wait that cannot finish) is reported once and stops all
// further retirement.
void ReportWaitFailure(FencePool& pool, VkResult result, int32_t line, bool fatal)
{
    if (pool.deviceLost)
        return;
    ReportVulkanError(result, kVKFenceUnit, line);
    if (fatal || result == VK_ERROR_DEVICE_LOST)
    {
        pool.deviceLost = true;
        ErrorString(kVulkanDeviceLostMessage);
    }
}

void RetireFront(FencePool& pool, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pool.free.push_back(pool.inFlight[i]);
    pool.inFlight.erase(pool.inFlight.begin(), pool.inFlight.begin() + count);
    pool.completedCount += count;
}

// Blocks on the oldest in-flight fence and retires it; false when the wait failed.
bool WaitOldest(FencePool& pool, VkDevice device)
{
    const VkResult result = vulkan.vkWaitForFences(device, 1, &pool.inFlight[0], VK_TRUE, UINT64_MAX);
    if (result != VK_SUCCESS)
    {
        ReportWaitFailure(pool, result, kBlockingWaitLine, true);
        return false;
    }
    RetireFront(pool, 1);
    return true;
}
} // namespace

namespace VKFence
{
uint64_t Initialize(VkDevice device, uint64_t count)
{
    FencePool& pool = Pool();
    pool.maxInFlight = count;
    pool.completedCount = 0;
    pool.deviceLost = false;
    pool.inFlight.reserve(count);
    pool.free.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
    {
        VkFenceCreateInfo info = {};
        info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
        VkFence fence = VK_NULL_HANDLE;
        vulkan.vkCreateFence(device, &info, nullptr, &fence);
        pool.free.push_back(fence);
    }
    return pool.completedCount + 1;
}

VkFence TakeFence(VkDevice device, uint64_t& frameNumber)
{
    FencePool& pool = Pool();
    if (pool.deviceLost)
        return VK_NULL_HANDLE;
    if (pool.free.empty())
    {
        if (pool.inFlight.empty() || !WaitOldest(pool, device))
            return VK_NULL_HANDLE;
        // Whatever else has signalled meanwhile retires too, in order.
        RetireSignalled(device);
        if (pool.deviceLost || pool.free.empty())
            return VK_NULL_HANDLE;
    }
    const VkFence fence = pool.free[0];
    pool.free[0] = pool.free.back();
    pool.free.pop_back();
    vulkan.vkResetFences(device, 1, &fence);
    pool.inFlight.push_back(fence);
    frameNumber += 1;
    return fence;
}

void RetireSignalled(VkDevice device)
{
    FencePool& pool = Pool();
    if (pool.deviceLost || pool.inFlight.empty())
        return;
    if (pool.inFlight.size() >= pool.maxInFlight && !WaitOldest(pool, device))
        return;
    size_t signalled = 0;
    for (; signalled < pool.inFlight.size(); ++signalled)
    {
        const VkResult result = vulkan.vkWaitForFences(device, 1, &pool.inFlight[signalled], VK_TRUE, 0);
        if (result == VK_SUCCESS)
            continue;
        if (result != VK_TIMEOUT)
            ReportWaitFailure(pool, result, kPollLine, false);
        break;
    }
    if (signalled != 0)
        RetireFront(pool, signalled);
}

uint64_t GetCompletedCount()
{
    return Pool().completedCount;
}

bool IsDeviceLost()
{
    return Pool().deviceLost;
}

void Shutdown(VkDevice device)
{
    FencePool& pool = Pool();
    if (!pool.inFlight.empty())
        vulkan.vkWaitForFences(device, uint32_t(pool.inFlight.size()), pool.inFlight.data(), VK_TRUE, UINT64_MAX);
    pool.completedCount += pool.maxInFlight;
    for (VkFence fence : pool.inFlight)
        vulkan.vkDestroyFence(device, fence, nullptr);
    for (VkFence fence : pool.free)
        vulkan.vkDestroyFence(device, fence, nullptr);
    pool.inFlight.FreeStorage();
    pool.free.FreeStorage();
    pool.maxInFlight = 0;
}

uint64_t GetInFlightCount()
{
    return Pool().inFlight.size();
}

uint64_t GetFreeCount()
{
    return Pool().free.size();
}
} // namespace VKFence
