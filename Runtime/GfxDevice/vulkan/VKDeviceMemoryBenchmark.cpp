// Device memory and barrier tracking, each against its plain alternative in the same run:
// - 10,000 mixed-size sub-allocations and frees per memory type on lavapipe against one vkAllocateMemory and
//   vkFreeMemory per request;
// - 10,000 buffer and image use declarations over 1,000 resources inside a pass plus the flush, merged by the
//   command buffer's request tables against the same merge in std::unordered_map (same rules and batch after).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "Runtime/GfxDevice/vulkan/VKCommandBuffer.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"
#include "Runtime/GfxDevice/vulkan/VKMemoryAllocator.h"

namespace
{
VKContext* Lavapipe()
{
    static VKContext* context = [] {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
        setenv("LP_NUM_THREADS", "1", 1);
        return CreateVKContext();
    }();
    return context;
}

const uint64_t kSizes[] = {256, 512, 1000, 2048, 3000, 4096, 300, 700};
const int kRequests = 10000;

void BM_DeviceMemory_Chunked(benchmark::State& state)
{
    VKContext* context = Lavapipe();
    if (context == nullptr)
    {
        state.SkipWithError("no lavapipe");
        return;
    }
    VkPhysicalDeviceMemoryProperties properties;
    vulkan.vkGetPhysicalDeviceMemoryProperties(context->physicalDevice, &properties);
    VKChunkedMemoryAllocator allocator;
    std::vector<VKMemoryAllocation> taken(kRequests);
    int dedicated = 0;
    for (auto _ : state)
        for (uint32_t type = 0; type < properties.memoryTypeCount; ++type)
        {
            for (int i = 0; i < kRequests; ++i)
            {
                taken[i] = allocator.Allocate(context->device, &properties, kSizes[i % 8], type, 256);
                dedicated += taken[i].blockHandle == 0 ? 1 : 0;
            }
            for (int i = 0; i < kRequests; ++i)
                allocator.Free(context->device, taken[i]);
        }
    state.counters["types"] = properties.memoryTypeCount;
    state.counters["dedicated"] = dedicated;
}

void BM_DeviceMemory_AllocatePerRequest(benchmark::State& state)
{
    VKContext* context = Lavapipe();
    if (context == nullptr)
    {
        state.SkipWithError("no lavapipe");
        return;
    }
    VkPhysicalDeviceMemoryProperties properties;
    vulkan.vkGetPhysicalDeviceMemoryProperties(context->physicalDevice, &properties);
    std::vector<VkDeviceMemory> taken(kRequests);
    for (auto _ : state)
        for (uint32_t type = 0; type < properties.memoryTypeCount; ++type)
        {
            for (int i = 0; i < kRequests; ++i)
            {
                VkMemoryAllocateInfo info = {};
                info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
                info.allocationSize = kSizes[i % 8];
                info.memoryTypeIndex = type;
                vulkan.vkAllocateMemory(context->device, &info, nullptr, &taken[i]);
            }
            for (int i = 0; i < kRequests; ++i)
                vulkan.vkFreeMemory(context->device, taken[i], nullptr);
        }
    state.counters["types"] = properties.memoryTypeCount;
}

// A Vulkan table whose recording commands do nothing, so only the tracking is measured; barrier calls count.
int g_BarrierCalls = 0;
struct StubTable
{
    StubTable() : saved(vulkan)
    {
        vulkan.vkCreateCommandPool = [](VkDevice, const VkCommandPoolCreateInfo*, const VkAllocationCallbacks*,
                                        VkCommandPool* out) {
            *out = reinterpret_cast<VkCommandPool>(uintptr_t(0x10));
            return VK_SUCCESS;
        };
        vulkan.vkDestroyCommandPool = [](VkDevice, VkCommandPool, const VkAllocationCallbacks*) {};
        vulkan.vkResetCommandPool = [](VkDevice, VkCommandPool, VkCommandPoolResetFlags) { return VK_SUCCESS; };
        vulkan.vkAllocateCommandBuffers = [](VkDevice, const VkCommandBufferAllocateInfo*, VkCommandBuffer* out) {
            static uintptr_t next = 0x100;
            *out = reinterpret_cast<VkCommandBuffer>(next++);
            return VK_SUCCESS;
        };
        vulkan.vkBeginCommandBuffer = [](VkCommandBuffer, const VkCommandBufferBeginInfo*) { return VK_SUCCESS; };
        vulkan.vkEndCommandBuffer = [](VkCommandBuffer) { return VK_SUCCESS; };
        vulkan.vkCmdBeginRenderPass = [](VkCommandBuffer, const VkRenderPassBeginInfo*, VkSubpassContents) {};
        vulkan.vkCmdEndRenderPass = [](VkCommandBuffer) {};
        vulkan.vkCmdPipelineBarrier = [](VkCommandBuffer, VkPipelineStageFlags, VkPipelineStageFlags,
                                         VkDependencyFlags, uint32_t, const VkMemoryBarrier*, uint32_t,
                                         const VkBufferMemoryBarrier*, uint32_t, const VkImageMemoryBarrier*) {
            ++g_BarrierCalls;
        };
    }
    ~StubTable() { vulkan = saved; }
    VulkanFunctionTable saved;
};

const int kResources = 1000;
const int kDeclarations = 10000;

struct Resources
{
    std::vector<VkBuffer> buffers;
    std::vector<VKAccessState> bufferStates;
    std::vector<VKSubresourceState> imageStates;
    std::vector<VKTrackedImage> images;
    std::vector<VKImageRange> ranges;
    Resources()
        : buffers(kResources / 2), bufferStates(kResources / 2), imageStates(kResources / 2),
          images(kResources / 2), ranges(kResources / 2)
    {
        for (int i = 0; i < kResources / 2; ++i)
        {
            buffers[i] = reinterpret_cast<VkBuffer>(uintptr_t(0x10000 + i * 64));
            images[i] = {reinterpret_cast<VkImage>(uintptr_t(0x90000 + i * 64)), VK_IMAGE_ASPECT_COLOR_BIT, 1, 1,
                         &imageStates[i], false};
            ranges[i] = MakeVKImageRange(&images[i]);
        }
    }
    // Every buffer freshly written by a transfer, every image new: each use in the pass needs one barrier.
    void Prepare()
    {
        for (VKAccessState& s : bufferStates)
            s = {0, 0, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, kVKAllPendingStages};
        for (VKSubresourceState& s : imageStates)
            s = {};
    }
};

const VkPipelineStageFlags kBufferStages[2] = {VK_PIPELINE_STAGE_VERTEX_INPUT_BIT,
                                               VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT};
const VkAccessFlags kBufferAccess[2] = {VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT, VK_ACCESS_SHADER_READ_BIT};

void BeginPass(VKCommandBuffer& cmd)
{
    cmd.Reset(1);
    cmd.Begin(kVKRecordPrimary, VK_NULL_HANDLE, VK_NULL_HANDLE, 0);
    VkRenderPassBeginInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    cmd.BeginRenderPass(&info, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
}

void BM_Declarations_RequestTables(benchmark::State& state)
{
    StubTable stub;
    Resources resources;
    VKCommandBuffer cmd(VkDevice(VK_NULL_HANDLE), 0, true);
    g_BarrierCalls = 0;
    int64_t flushes = 0;
    for (auto _ : state)
    {
        resources.Prepare();
        BeginPass(cmd);
        for (int i = 0; i < kDeclarations; ++i)
        {
            const int r = (i * 7) % kResources; // spread, so the tables see every resource ten times
            if (r < kResources / 2)
                cmd.RequestBufferRead(resources.buffers[r], &resources.bufferStates[r], kBufferStages[i & 1],
                                      kBufferAccess[i & 1]);
            else
                cmd.RequestImageRead(&resources.ranges[r - kResources / 2], VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                     0x888, VK_ACCESS_SHADER_READ_BIT);
        }
        cmd.EndRenderPass(0, 0); // the flush
        cmd.End();
        ++flushes;
    }
    state.counters["barrierCallsPerFlush"] = double(g_BarrierCalls) / double(flushes);
}

struct BufferHash
{
    size_t operator()(VkBuffer b) const { return std::hash<uintptr_t>()(reinterpret_cast<uintptr_t>(b)); }
};
struct RangeHash
{
    size_t operator()(const VKImageRange& r) const { return HashVKImageRange(r); }
};

void BM_Declarations_UnorderedMap(benchmark::State& state)
{
    StubTable stub;
    Resources resources;
    VKCommandBuffer cmd(VkDevice(VK_NULL_HANDLE), 0, true);
    g_BarrierCalls = 0;
    int64_t flushes = 0;
    for (auto _ : state)
    {
        resources.Prepare();
        BeginPass(cmd);
        std::unordered_map<VkBuffer, VKCommandBuffer::BufferRequest, BufferHash> bufferReads;
        std::unordered_map<VKImageRange, VKCommandBuffer::ImageRequest, RangeHash> imageReads;
        for (int i = 0; i < kDeclarations; ++i)
        {
            const int r = (i * 7) % kResources;
            if (r < kResources / 2)
            {
                VKCommandBuffer::BufferRequest& request = bufferReads[resources.buffers[r]];
                request.stages |= kBufferStages[i & 1];
                request.accesses |= kBufferAccess[i & 1];
                request.state = &resources.bufferStates[r];
            }
            else
            {
                VKCommandBuffer::ImageRequest& request = imageReads[resources.ranges[r - kResources / 2]];
                request.stages |= 0x888;
                request.accesses |= VK_ACCESS_SHADER_READ_BIT;
                request.layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            }
        }
        // The same flush: the rules into one batch, one barrier call per stage pair.
        VKBarrierBatch batch(kMemTempAlloc);
        for (const auto& [buffer, request] : bufferReads)
            ApplyBufferReadBarrier(cmd, VK_NULL_HANDLE, buffer, request.state, request.stages, request.accesses,
                                   &batch);
        for (const auto& [range, request] : imageReads)
            ApplyImageReadBarrier(cmd, VK_NULL_HANDLE, &range, request.layout, request.stages, request.accesses,
                                  &batch);
        batch.Submit(cmd.GetPrologueCommandBuffer());
        cmd.EndRenderPass(0, 0);
        cmd.End();
        ++flushes;
    }
    state.counters["barrierCallsPerFlush"] = double(g_BarrierCalls) / double(flushes);
}
} // namespace

BENCHMARK(BM_DeviceMemory_Chunked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceMemory_AllocatePerRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Declarations_RequestTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Declarations_UnorderedMap)->Unit(benchmark::kMicrosecond);
