// Dedicated and chunked device-memory allocation, and the bind and mapped-range helpers.
#include "Runtime/GfxDevice/vulkan/VKMemoryAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
VKMemoryAllocation ZeroAllocation()
{
    VKMemoryAllocation allocation;
    std::memset(&allocation, 0, sizeof(allocation));
    return allocation;
}

VKDedicatedMemoryAllocator& Dedicated()
{
    static VKDedicatedMemoryAllocator allocator;
    return allocator;
}
} // namespace

VKDeviceMemoryAllocator* GetDedicatedMemoryAllocator()
{
    return &Dedicated();
}

VKMemoryAllocation VKDedicatedMemoryAllocator::Allocate(VkDevice device,
                                                        const VkPhysicalDeviceMemoryProperties* properties,
                                                        uint64_t size, uint32_t memoryTypeIndex, uint64_t)
{
    if (properties == nullptr || memoryTypeIndex >= properties->memoryTypeCount || memoryTypeIndex >= kVKMaxMemoryTypes)
        return ZeroAllocation();
    VKMemoryAllocation allocation = ZeroAllocation();
    allocation.size = size;
    allocation.memoryTypeIndex = memoryTypeIndex;
    allocation.propertyFlags = properties->memoryTypes[memoryTypeIndex].propertyFlags;

    VkMemoryAllocateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    info.allocationSize = size;
    info.memoryTypeIndex = memoryTypeIndex;
    if (vulkan.vkAllocateMemory(device, &info, nullptr, &allocation.memory) != VK_SUCCESS ||
        allocation.memory == VK_NULL_HANDLE)
        return ZeroAllocation();
    if ((allocation.propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) != 0)
    {
        // A failed map leaves the record unmapped rather than pointing at garbage.
        if (vulkan.vkMapMemory(device, allocation.memory, 0, VK_WHOLE_SIZE, 0, &allocation.mapped) != VK_SUCCESS)
            allocation.mapped = nullptr;
    }
    return allocation;
}

void VKDedicatedMemoryAllocator::Free(VkDevice device, const VKMemoryAllocation& allocation)
{
    if (allocation.memory == VK_NULL_HANDLE)
        return;
    if (allocation.mapped != nullptr)
        vulkan.vkUnmapMemory(device, allocation.memory);
    vulkan.vkFreeMemory(device, allocation.memory, nullptr);
}

struct VKChunkedMemoryAllocator::TypeAllocator
{
    Mutex mutex; // guards chunk creation
    VkDevice device = VK_NULL_HANDLE;
    uint32_t memoryTypeIndex = 0;
    BuddyAllocator buddy;
    bool buddyReady = false;
    VKMemoryAllocation* chunks = nullptr;                    // chunkCount records, zero until made
    std::atomic<const VKMemoryAllocation*>* published = nullptr; // chunk k's record once it has memory
};

VKChunkedMemoryAllocator::VKChunkedMemoryAllocator(uint32_t minimumBlockSize, uint32_t chunkSize,
                                                   uint32_t chunkCount)
    : m_MinimumBlockSize(minimumBlockSize), m_ChunkSize(chunkSize), m_ChunkCount(chunkCount)
{
    for (std::atomic<TypeAllocator*>& type : m_Types)
        type.store(nullptr, std::memory_order_relaxed);
}

VKChunkedMemoryAllocator::~VKChunkedMemoryAllocator()
{
    for (std::atomic<TypeAllocator*>& slot : m_Types)
    {
        TypeAllocator* type = slot.load(std::memory_order_acquire);
        if (type == nullptr)
            continue;
        for (uint32_t i = 0; i < m_ChunkCount; ++i)
            Dedicated().Free(type->device, type->chunks[i]);
        TOLVO_FREE(kMemGfxDevice, type->chunks);
        TOLVO_FREE(kMemGfxDevice, type->published);
        TOLVO_DELETE(type, kMemGfxDevice);
        slot.store(nullptr, std::memory_order_relaxed);
    }
}

VKChunkedMemoryAllocator::TypeAllocator* VKChunkedMemoryAllocator::GetTypeAllocator(
    VkDevice device, const VkPhysicalDeviceMemoryProperties* properties, uint32_t memoryTypeIndex,
    uint64_t alignment)
{
    TypeAllocator* type = m_Types[memoryTypeIndex].load(std::memory_order_acquire);
    if (type != nullptr)
        return type;
    Mutex::AutoLock lock(m_Mutex);
    type = m_Types[memoryTypeIndex].load(std::memory_order_acquire);
    if (type != nullptr)
        return type;

    type = TOLVO_NEW(TypeAllocator, kMemGfxDevice)();
    type->device = device;
    type->memoryTypeIndex = memoryTypeIndex;
    const uint64_t largest = std::bit_ceil(uint64_t(m_ChunkSize));
    // The first request's alignment fixes the type's smallest block. It never exceeds a chunk: a larger
    // alignment would leave no block at all, and such requests go to dedicated memory anyway.
    uint64_t smallest = std::bit_ceil(std::max<uint64_t>(std::max<uint64_t>(m_MinimumBlockSize, alignment), 1));
    if (smallest > largest)
        smallest = largest;
    type->buddyReady = type->buddy.Initialize(kMemGfxDevice, uint32_t(smallest), uint32_t(largest), m_ChunkCount);
    type->chunks = static_cast<VKMemoryAllocation*>(
        TOLVO_MALLOC(kMemGfxDevice, sizeof(VKMemoryAllocation) * std::max<uint32_t>(m_ChunkCount, 1)));
    type->published = static_cast<std::atomic<const VKMemoryAllocation*>*>(TOLVO_MALLOC(
        kMemGfxDevice, sizeof(std::atomic<const VKMemoryAllocation*>) * std::max<uint32_t>(m_ChunkCount, 1)));
    for (uint32_t i = 0; i < m_ChunkCount; ++i)
    {
        type->chunks[i] = ZeroAllocation();
        new (&type->published[i]) std::atomic<const VKMemoryAllocation*>(nullptr);
    }
    m_Types[memoryTypeIndex].store(type, std::memory_order_release);
    if (m_ChunkCount != 0)
        GetChunk(*type, properties, 0);
    return type;
}

const VKMemoryAllocation* VKChunkedMemoryAllocator::GetChunk(TypeAllocator& type,
                                                             const VkPhysicalDeviceMemoryProperties* properties,
                                                             uint32_t chunk)
{
    const VKMemoryAllocation* record = type.published[chunk].load(std::memory_order_acquire);
    if (record != nullptr)
        return record;
    Mutex::AutoLock lock(type.mutex);
    record = type.published[chunk].load(std::memory_order_acquire);
    if (record != nullptr)
        return record;
    // A chunk whose allocation failed is not published, so a later block of it tries again.
    VKMemoryAllocation made = Dedicated().Allocate(type.device, properties, m_ChunkSize, type.memoryTypeIndex, 0);
    if (!made.IsValid())
        return nullptr;
    type.chunks[chunk] = made;
    type.published[chunk].store(&type.chunks[chunk], std::memory_order_release);
    return &type.chunks[chunk];
}

VKMemoryAllocation VKChunkedMemoryAllocator::Allocate(VkDevice device,
                                                      const VkPhysicalDeviceMemoryProperties* properties,
                                                      uint64_t size, uint32_t memoryTypeIndex, uint64_t alignment)
{
    if (properties == nullptr || memoryTypeIndex >= properties->memoryTypeCount || memoryTypeIndex >= kVKMaxMemoryTypes)
        return ZeroAllocation();
    TypeAllocator* type = GetTypeAllocator(device, properties, memoryTypeIndex, alignment);
    if (type->buddyReady && alignment <= type->buddy.GetMinimumBlockSize() && size <= m_ChunkSize)
    {
        const uint32_t handle = type->buddy.Allocate(uint32_t(size));
        if (handle != 0)
        {
            const uint32_t blockOffset = BuddyAllocator::GetOffset(handle);
            const uint32_t chunkIndex = blockOffset / m_ChunkSize;
            const uint32_t offsetInChunk = blockOffset % m_ChunkSize;
            const VKMemoryAllocation* chunk =
                chunkIndex < m_ChunkCount ? GetChunk(*type, properties, chunkIndex) : nullptr;
            if (chunk != nullptr)
            {
                VKMemoryAllocation allocation = ZeroAllocation();
                allocation.memory = chunk->memory;
                allocation.offset = offsetInChunk;
                allocation.size = type->buddy.GetBlockSize(handle);
                allocation.mapped =
                    chunk->mapped != nullptr ? static_cast<uint8_t*>(chunk->mapped) + offsetInChunk : nullptr;
                allocation.propertyFlags = chunk->propertyFlags;
                allocation.memoryTypeIndex = chunk->memoryTypeIndex;
                allocation.blockHandle = handle;
                return allocation;
            }
            // The block is given back before falling back, or it would be lost for good.
            type->buddy.Free(handle);
        }
    }
    return Dedicated().Allocate(device, properties, size, memoryTypeIndex, alignment);
}

void VKChunkedMemoryAllocator::Free(VkDevice device, const VKMemoryAllocation& allocation)
{
    if (allocation.blockHandle == 0)
    {
        Dedicated().Free(device, allocation);
        return;
    }
    if (allocation.memoryTypeIndex >= kVKMaxMemoryTypes)
        return;
    TypeAllocator* type = m_Types[allocation.memoryTypeIndex].load(std::memory_order_acquire);
    if (type != nullptr)
        type->buddy.Free(allocation.blockHandle);
}

uint32_t VKChunkedMemoryAllocator::GetMinimumBlockSize(uint32_t memoryTypeIndex) const
{
    const TypeAllocator* type =
        memoryTypeIndex < kVKMaxMemoryTypes ? m_Types[memoryTypeIndex].load(std::memory_order_acquire) : nullptr;
    return type != nullptr ? type->buddy.GetMinimumBlockSize() : 0;
}

uint32_t VKChunkedMemoryAllocator::GetChunkCount(uint32_t memoryTypeIndex) const
{
    const TypeAllocator* type =
        memoryTypeIndex < kVKMaxMemoryTypes ? m_Types[memoryTypeIndex].load(std::memory_order_acquire) : nullptr;
    uint32_t count = 0;
    for (uint32_t i = 0; type != nullptr && i < m_ChunkCount; ++i)
        count += type->published[i].load(std::memory_order_acquire) != nullptr ? 1 : 0;
    return count;
}

int32_t FindVKMemoryType(const VkPhysicalDeviceMemoryProperties* properties, uint32_t typeBits,
                         VkMemoryPropertyFlags required)
{
    if (properties == nullptr)
        return -1;
    for (uint32_t i = 0; i < kVKMaxMemoryTypes && i < properties->memoryTypeCount; ++i)
        if ((typeBits & (1u << i)) != 0 && (properties->memoryTypes[i].propertyFlags & required) == required)
            return int32_t(i);
    return -1;
}

namespace
{
VKMemoryAllocation AllocateFor(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                               VKDeviceMemoryAllocator* allocator, const VkMemoryRequirements& requirements,
                               VkMemoryPropertyFlags required)
{
    const int32_t type = FindVKMemoryType(properties, requirements.memoryTypeBits, required);
    if (type < 0 || allocator == nullptr)
        return ZeroAllocation();
    return allocator->Allocate(device, properties, requirements.size, uint32_t(type), requirements.alignment);
}
} // namespace

VKMemoryAllocation AllocateBufferMemory(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                                        VKDeviceMemoryAllocator* allocator, VkBuffer buffer,
                                        VkMemoryPropertyFlags required)
{
    if (buffer == VK_NULL_HANDLE)
        return ZeroAllocation();
    VkMemoryRequirements requirements = {};
    vulkan.vkGetBufferMemoryRequirements(device, buffer, &requirements);
    const VKMemoryAllocation allocation = AllocateFor(device, properties, allocator, requirements, required);
    if (!allocation.IsValid())
        return ZeroAllocation();
    vulkan.vkBindBufferMemory(device, buffer, allocation.memory, allocation.offset);
    return allocation;
}

VKMemoryAllocation AllocateImageMemory(VkDevice device, const VkPhysicalDeviceMemoryProperties* properties,
                                       VKDeviceMemoryAllocator* allocator, VkImage image,
                                       VkMemoryPropertyFlags required)
{
    if (image == VK_NULL_HANDLE)
        return ZeroAllocation();
    VkMemoryRequirements requirements = {};
    vulkan.vkGetImageMemoryRequirements(device, image, &requirements);
    const VKMemoryAllocation allocation = AllocateFor(device, properties, allocator, requirements, required);
    if (!allocation.IsValid())
        return ZeroAllocation();
    vulkan.vkBindImageMemory(device, image, allocation.memory, allocation.offset);
    return allocation;
}

VkMappedMemoryRange MakeMappedMemoryRange(const VKMemoryAllocation& allocation, uint64_t offset, uint64_t size)
{
    VkMappedMemoryRange range = {};
    range.sType = VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE;
    range.memory = allocation.memory;
    range.offset = allocation.offset + offset;
    range.size = size == VK_WHOLE_SIZE ? (offset < allocation.size ? allocation.size - offset : 0) : size;
    return range;
}

void FlushAllocationRange(VkDevice device, const VKMemoryAllocation& allocation, uint64_t offset, uint64_t size)
{
    const VkMappedMemoryRange range = MakeMappedMemoryRange(allocation, offset, size);
    vulkan.vkFlushMappedMemoryRanges(device, 1, &range);
}

void InvalidateAllocationRange(VkDevice device, const VKMemoryAllocation& allocation, uint64_t offset,
                               uint64_t size)
{
    const VkMappedMemoryRange range = MakeMappedMemoryRange(allocation, offset, size);
    vulkan.vkInvalidateMappedMemoryRanges(device, 1, &range);
}

bool IsSameAllocation(const VKMemoryAllocation& a, const VKMemoryAllocation& b)
{
    return a.memory == b.memory && a.offset == b.offset;
}
