// The recorded command stream of VKCommandBuffer: opcodes and the one definition of its layouts, shared by
// the writer (the command buffer) and every reader (the submission thread's replay). The stream never leaves
// the process. A record starts at a 4-aligned position with its 32-bit opcode; each argument follows at the
// next position aligned for its type on this host (handles and pointers 8 bytes, 8-aligned; Vulkan structures
// in this host's layout at their own alignment); an array is a 32-bit count followed by the packed elements.
// Values are written and read with memcpy.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Allocator/GrowableBuffer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/vulkan/VKResourceAccess.h"

enum VKStreamOp : uint32_t
{
    kVKOpFinishedCommandBuffer = 0, // VkCommandBuffer
    kVKOpBeginRenderPass = 1,       // VkRenderPassBeginInfo (pointers cleared), clearValueCount VkClearValue
    kVKOpEndRenderPass = 2,         // two uint64 render-pass handles
    kVKOpNextSubpass = 3,
    kVKOpClearDepthStencilImage = 4, // image, layout, VkClearDepthStencilValue, ranges
    kVKOpClearColorImage = 5,        // image, layout, VkClearColorValue, ranges
    kVKOpCopyBuffer = 6,             // source, destination, VkBufferCopy regions
    kVKOpCopyImage = 7,              // source, layout, destination, layout, VkImageCopy regions
    kVKOpCopyBufferToImage = 8,      // buffer, image, layout, VkBufferImageCopy regions
    kVKOpCopyImageToBuffer = 9,      // image, layout, buffer, VkBufferImageCopy regions
    kVKOpBlitImage = 10,             // source, layout, destination, layout, VkImageBlit regions, filter
    kVKOpResolveImage = 11,          // source, layout, destination, layout, VkImageResolve regions
    kVKOpReservedBlock = 12,         // kVKReservedBlockSize bytes the caller fills later; replay skips it
    kVKOpMarker = 13,
    kVKOpWriteTimestamp = 14,        // stage, query pool, query index
    kVKOpCopyQueryResultsAndReset = 15, // query pool, query count, destination buffer
    kVKOpBarrierRequests = 16,       // VKStreamBufferRequest lists (reads, writes), VKStreamImageRequest lists
    kVKOpPassContentsBegun = 17,
    kVKOpCount
};

enum : uint32_t
{
    kVKReservedBlockSize = 28,
    kVKReservedBlockAlignment = 8,
};

// One pending buffer request in an op-16 list.
struct VKStreamBufferRequest
{
    VkBuffer buffer;
    VKAccessState* state;
    VkPipelineStageFlags stages;
    VkAccessFlags accesses;
};

// One pending image request in an op-16 list.
struct VKStreamImageRequest
{
    VKImageRange range;
    VkPipelineStageFlags stages;
    VkAccessFlags accesses;
    VkImageLayout layout;
};

template <class T>
constexpr size_t VKStreamAlignment()
{
    return alignof(T) < 4 ? 4 : alignof(T);
}

// Appends to a stream. A write that cannot grow the buffer is dropped and marks the writer failed.
class VKStreamWriter
{
public:
    explicit VKStreamWriter(GrowableBuffer& buffer) : m_Buffer(buffer) {}

    void Op(VKStreamOp op) { Put(uint32_t(op)); }
    template <class T>
    void Put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied bytewise");
        if (char* at = Space(VKStreamAlignment<T>(), sizeof(T)))
            std::memcpy(at, &value, sizeof(T));
    }
    template <class T>
    void PutArray(uint32_t count, const T* items)
    {
        Put(count);
        PutElements(count, items);
    }
    // Moves to where the elements of an array of T start (after its count), for arrays written one by one.
    template <class T>
    void AlignFor()
    {
        Space(VKStreamAlignment<T>(), 0);
    }
    template <class T>
    void PutElements(uint32_t count, const T* items)
    {
        char* at = Space(VKStreamAlignment<T>(), size_t(count) * sizeof(T));
        if (at != nullptr && count != 0)
            std::memcpy(at, items, size_t(count) * sizeof(T));
    }
    // size bytes at the given alignment; their position, or ~0u when the buffer cannot grow.
    uint32_t Reserve(size_t alignment, size_t size)
    {
        char* at = Space(alignment, size);
        return at != nullptr ? uint32_t(at - m_Buffer.data) : ~0u;
    }
    bool Failed() const { return m_Failed; }

private:
    char* Space(size_t alignment, size_t size)
    {
        const size_t position = (size_t(m_Buffer.used) + alignment - 1) & ~(alignment - 1);
        const size_t end = position + size;
        if (end > m_Buffer.capacity && !m_Buffer.Grow(position, end))
        {
            m_Failed = true;
            return nullptr;
        }
        m_Buffer.used = uint32_t(end);
        return m_Buffer.data + position;
    }

    GrowableBuffer& m_Buffer;
    bool m_Failed = false;
};

// Reads a stream written by VKStreamWriter. Every read is bounded by the used size: a read past it fails and
// the reader stays failed, so a bad count ends the replay instead of reading outside the stream.
class VKStreamReader
{
public:
    VKStreamReader(const char* data, uint32_t used) : m_Data(data), m_Used(used) {}

    bool AtEnd() const { return m_Failed || ((size_t(m_Position) + 3) & ~size_t(3)) >= m_Used; }
    bool Failed() const { return m_Failed; }
    uint32_t Position() const { return m_Position; }

    bool Op(VKStreamOp& op)
    {
        uint32_t value = 0;
        if (!Get(value) || value >= kVKOpCount)
            return Fail();
        op = VKStreamOp(value);
        return true;
    }
    template <class T>
    bool Get(T& value)
    {
        const char* at = Take(VKStreamAlignment<T>(), sizeof(T));
        if (at == nullptr)
            return false;
        std::memcpy(&value, at, sizeof(T));
        return true;
    }
    template <class T>
    bool GetArray(dynamic_array<T>& items)
    {
        uint32_t count = 0;
        return Get(count) && GetElements(count, items);
    }
    template <class T>
    bool GetElements(uint32_t count, dynamic_array<T>& items)
    {
        const char* at = Take(VKStreamAlignment<T>(), size_t(count) * sizeof(T));
        if (at == nullptr)
            return false;
        items.resize_uninitialized(count);
        if (count != 0)
            std::memcpy(items.data(), at, size_t(count) * sizeof(T));
        return true;
    }
    bool Skip(size_t alignment, size_t size) { return Take(alignment, size) != nullptr; }

private:
    const char* Take(size_t alignment, size_t size)
    {
        if (m_Failed)
            return nullptr;
        const size_t position = (size_t(m_Position) + alignment - 1) & ~(alignment - 1);
        if (position > m_Used || size > m_Used - position)
        {
            Fail();
            return nullptr;
        }
        m_Position = uint32_t(position + size);
        return m_Data + position;
    }
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

    const char* m_Data;
    uint32_t m_Used;
    uint32_t m_Position = 0;
    bool m_Failed = false;
};
