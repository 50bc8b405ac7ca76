// Device memory of the Vulkan back end: the allocation record, the allocator interface with its dedicated
// (one memory object per request) and chunked (buddy blocks inside 256 KiB chunks) implementations, and the
// helpers that allocate and bind memory for a buffer or image and flush or invalidate mapped ranges.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/BuddyAllocator.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"
#include "Runtime/Threads/Mutex.h"

// One piece of device memory. The all-zero record (memory 0) is the failure value: callers test IsValid()
// and fail their own creation rather than bind or map it.
struct VKMemoryAllocation
{
    VkDeviceMemory memory;
    uint64_t offset;  // inside the memory object
    uint64_t size;    // usable bytes; a block's whole size, at least the requested size
    void* mapped;     // first byte of this allocation (offset included) when host-visible, else null
    VkMemoryPropertyFlags propertyFlags;
    uint32_t memoryTypeIndex;
    uint32_t blockHandle; // buddy handle of a sub-allocated block, 0 for a dedicated allocation

    bool IsValid() const { return memory != VK_NULL_HANDLE; }
};

class VKDeviceMemoryAllocator
{
public:
    virtual ~VKDeviceMemoryAllocator() = default;
    virtual VKMemoryAllocation Allocate(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                                        uint64_t size, uint32_t memoryTypeIndex, uint64_t alignment) = 0;
    virtual void Free(VkDevice device, const VKMemoryAllocation& allocation) = 0;
};

// One memory object per request, mapped whole and kept mapped when host-visible. Stateless.
class VKDedicatedMemoryAllocator final : public VKDeviceMemoryAllocator
{
public:
    VKMemoryAllocation Allocate(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties, uint64_t size,
                                uint32_t memoryTypeIndex, uint64_t alignment) override;
    void Free(VkDevice device, const VKMemoryAllocation& allocation) override;
};

// The process-wide dedicated allocator (the swap chain uses it directly).
VKDeviceMemoryAllocator* GetDedicatedMemoryAllocator();

enum : uint32_t
{
    kVKMaxMemoryTypes = 32,
    kVKMinimumBlockSize = 256,
    kVKMemoryChunkSize = 0x40000,
    kVKMemoryChunkCount = 128,
};

// Every memory type gets one buddy range of chunkCount x chunkSize bytes; chunk k (a dedicated allocation)
// backs offsets [k x chunkSize, (k + 1) x chunkSize) and is made when its first block is handed out.
// Requests that do not fit a block (too large, alignment above the type's smallest block, range full) become
// dedicated allocations. Allocate and Free may run on any thread.
class VKChunkedMemoryAllocator final : public VKDeviceMemoryAllocator
{
public:
    VKChunkedMemoryAllocator(uint32_t minimumBlockSize = kVKMinimumBlockSize, uint32_t chunkSize = kVKMemoryChunkSize,
                             uint32_t chunkCount = kVKMemoryChunkCount);
    ~VKChunkedMemoryAllocator() override;
    VKChunkedMemoryAllocator(const VKChunkedMemoryAllocator&) = delete;
    VKChunkedMemoryAllocator& operator=(const VKChunkedMemoryAllocator&) = delete;

    VKMemoryAllocation Allocate(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties, uint64_t size,
                                uint32_t memoryTypeIndex, uint64_t alignment) override;
    void Free(VkDevice device, const VKMemoryAllocation& allocation) override;

    // The smallest block of a memory type, 0 while the type has no sub-allocator (tests and statistics).
    uint32_t GetMinimumBlockSize(uint32_t memoryTypeIndex) const;
    // Chunks of a memory type that have a memory object.
    uint32_t GetChunkCount(uint32_t memoryTypeIndex) const;

private:
    struct TypeAllocator;
    TypeAllocator* GetTypeAllocator(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                                    uint32_t memoryTypeIndex, uint64_t alignment);
    const VKMemoryAllocation* GetChunk(TypeAllocator& type, const VkPhysicalDeviceMemoryProperties* properties,
                                       uint32_t chunk);

    uint32_t m_MinimumBlockSize;
    uint32_t m_ChunkSize;
    uint32_t m_ChunkCount;
    std::atomic<TypeAllocator*> m_Types[kVKMaxMemoryTypes];
    Mutex m_Mutex;
};

// The lowest memory type allowed by typeBits whose flags hold all the required ones; -1 when none.
int32_t FindVKMemoryType(const VkPhysicalDeviceMemoryProperties* properties, uint32_t typeBits,
                         VkMemoryPropertyFlags required);

// Allocate memory for the object and bind it; the zero record (nothing bound) when there is no suitable type or
// the allocation fails.
VKMemoryAllocation AllocateBufferMemory(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                                        VKDeviceMemoryAllocator* allocator, VkBuffer buffer,
                                        VkMemoryPropertyFlags required);
VKMemoryAllocation AllocateImageMemory(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                                       VKDeviceMemoryAllocator* allocator, VkImage image,
                                       VkMemoryPropertyFlags required);

// The range [offset, offset + size) of the allocation in its memory object; VK_WHOLE_SIZE ends it at the
// allocation's end (not the chunk's).
VkMappedMemoryRange MakeMappedMemoryRange(const VKMemoryAllocation& allocation, uint64_t offset, uint64_t size);
void FlushAllocationRange(VkDevice device, const VKMemoryAllocation& allocation, uint64_t offset, uint64_t size);
void InvalidateAllocationRange(VkDevice device, const VKMemoryAllocation& allocation, uint64_t offset,
                               uint64_t size);
bool IsSameAllocation(const VKMemoryAllocation& a, const VKMemoryAllocation& b);
