// Resource access tracking: the access record of every buffer and image subresource, the four rules that turn
// a declared use into at most one barrier, and barrier batches that issue one vkCmdPipelineBarrier per pair of
// source and destination stages. Callers declare uses (VKCommandBuffer::Request*) and never write barriers.
#pragma once

#include <cstdint>

#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

class VKCommandBuffer;

enum : VkAccessFlags
{
    kVKAccessRead = 0xAABF,
    kVKAccessWrite = 0x15540,
};
enum : VkPipelineStageFlags
{
    kVKAllPendingStages = 0xFFFFFFFFu,
};

// A buffer's record, all zero at creation.
struct VKAccessState
{
    VkPipelineStageFlags readStages;    // stages that read since the last write
    VkAccessFlags readAccess;
    VkPipelineStageFlags writeStage;    // stage of the last write, 0 for none
    VkAccessFlags writeAccess;          // write bits of the last write
    VkPipelineStageFlags pendingStages; // stages not yet made to wait for the last write
};

struct VKSubresourceState
{
    VkPipelineStageFlags readStages;
    VkAccessFlags readAccess;
    VkPipelineStageFlags writeStage;
    VkAccessFlags writeAccess;
    VkPipelineStageFlags pendingStages;
    VkImageLayout layout;
};

// What the rules need of an image: its handle, aspect, size, and either one state for the whole image or one
// per subresource (mip m of layer l at m + l x mipCount). The image object owns the states.
struct VKTrackedImage
{
    VkImage image;
    VkImageAspectFlags aspectMask;
    uint32_t mipCount;
    uint32_t layerCount;
    VKSubresourceState* states;
    bool perSubresource;
};

// The key of an image request. It holds a pointer and so has padding here: build it with MakeVKImageRange,
// which zero-fills it, so hashing and byte comparison see only the fields.
struct VKImageRange
{
    const VKTrackedImage* image;
    uint32_t aspect;
    int32_t baseMip;
    int32_t mipCount;   // -1: to the last mip
    int32_t baseLayer;
    int32_t layerCount; // -1: to the last layer
};
VKImageRange MakeVKImageRange(const VKTrackedImage* image, int32_t baseMip = 0, int32_t mipCount = -1,
                              int32_t baseLayer = 0, int32_t layerCount = -1);
bool operator==(const VKImageRange& a, const VKImageRange& b);

// A table keyed by a type of any size: the engine HashMap keyed by the key's 32-bit hash gives the head of a
// chain through the entries, which stay in insertion order. Only ever emptied as a whole.
template <class Key, class Value, uint32_t (*Hash)(const Key&)>
class VKKeyedTable
{
public:
    struct Entry
    {
        Key key;
        Value value;
        uint32_t next; // index of the next entry with the same hash, ~0u for none
    };

    explicit VKKeyedTable(MemoryLabel label) : m_Heads(label), m_Entries(label) {}

    // The entry of key; a new one with a zero value when absent (inserted = true then).
    Value& FindOrInsert(const Key& key, bool* inserted = nullptr)
    {
        auto head = m_Heads.insert(Hash(key));
        if (!head.second)
            for (uint32_t i = head.first->second; i != ~0u; i = m_Entries[i].next)
                if (m_Entries[i].key == key)
                {
                    if (inserted != nullptr)
                        *inserted = false;
                    return m_Entries[i].value;
                }
        Entry entry;
        entry.key = key;
        entry.value = Value();
        entry.next = head.second ? ~0u : head.first->second;
        head.first->second = uint32_t(m_Entries.size());
        m_Entries.push_back(entry);
        if (inserted != nullptr)
            *inserted = true;
        return m_Entries.back().value;
    }
    uint32_t size() const { return uint32_t(m_Entries.size()); }
    bool empty() const { return m_Entries.empty(); }
    Entry* begin() { return m_Entries.begin(); }
    Entry* end() { return m_Entries.end(); }
    const Entry* begin() const { return m_Entries.begin(); }
    const Entry* end() const { return m_Entries.end(); }
    // Empties the table and releases its storage.
    void Release()
    {
        m_Heads.clear();
        m_Entries.FreeStorage();
    }
    // Empties the table, keeping storage for the next frame.
    void Clear()
    {
        m_Heads.clear_keeping_storage();
        m_Entries.clear();
    }

private:
    HashMap<uint32_t, uint32_t> m_Heads;
    dynamic_array<Entry> m_Entries;
};

struct VKStagePair
{
    VkPipelineStageFlags src;
    VkPipelineStageFlags dst;
    bool operator==(const VKStagePair& other) const { return src == other.src && dst == other.dst; }
};
uint32_t HashVKStagePair(const VKStagePair& pair);

// Barriers grouped by stage pair; Submit issues one vkCmdPipelineBarrier per pair, in the order the pairs
// first appeared.
class VKBarrierBatch
{
public:
    struct Barriers
    {
        dynamic_array<VkMemoryBarrier> memory;
        dynamic_array<VkBufferMemoryBarrier> buffers;
        dynamic_array<VkImageMemoryBarrier> images;
    };

    explicit VKBarrierBatch(MemoryLabel label) : m_Label(label), m_Pairs(label) {}
    ~VKBarrierBatch() { Release(); }
    VKBarrierBatch(const VKBarrierBatch&) = delete;
    VKBarrierBatch& operator=(const VKBarrierBatch&) = delete;

    Barriers& For(VkPipelineStageFlags src, VkPipelineStageFlags dst);
    void Submit(VkCommandBuffer target);
    uint32_t GetPairCount() const { return m_Pairs.size(); }
    void Release();

private:
    MemoryLabel m_Label;
    VKKeyedTable<VKStagePair, Barriers*, &HashVKStagePair> m_Pairs;
};

// The rules. A barrier goes into the batch when one is given, else straight to target with its own
// vkCmdPipelineBarrier; a null target means the command buffer's prologue buffer.
void ApplyBufferReadBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, VkBuffer buffer, VKAccessState* state,
                            VkPipelineStageFlags dstStage, VkAccessFlags dstAccess, VKBarrierBatch* batch);
void ApplyBufferWriteBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, VkBuffer buffer, VKAccessState* state,
                             VkPipelineStageFlags dstStage, VkAccessFlags dstAccess, VKBarrierBatch* batch);
// Also the pure layout transition.
void ApplyImageReadBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, const VKImageRange* range,
                           VkImageLayout newLayout, VkPipelineStageFlags dstStage, VkAccessFlags dstAccess,
                           VKBarrierBatch* batch);
void ApplyImageWriteBarrier(VKCommandBuffer& cmd, VkCommandBuffer target, const VKImageRange* range,
                            VkImageLayout newLayout, VkPipelineStageFlags dstStage, VkAccessFlags dstAccess,
                            VKBarrierBatch* batch);
