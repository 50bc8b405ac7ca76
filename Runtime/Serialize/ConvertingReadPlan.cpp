// The converting reader's read plan: the flattened stored tree and the recorded field lookups.
#include "Runtime/Serialize/ConvertingReadPlan.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace
{
std::atomic<uint32_t> s_RegistriesGeneration{1};

// Room for a few more lookups than a node has children (fields the class added), and no more than this many
// per node, variants per slot and lookups per plan: a class that asks for ever new fields falls back to
// lookups by name instead of growing the plan without end.
constexpr uint32_t kExtraSlotsPerNode = 8;
constexpr uint32_t kMaxSlotsPerNode = 1024;
constexpr uint32_t kMaxVariantsPerSlot = 4;
constexpr uint32_t kMaxLookupsPerPlan = 1u << 16;
constexpr uint32_t kLookupsPerChunk = 256;
constexpr uint32_t kMaxLayoutChecksPerPlan = 4096;

constexpr uint32_t kAlignFlags = kFieldAlignBytes | kFieldAnyChildUsesAlignBytes;
} // namespace

uint32_t GetConvertingReadRegistriesGeneration()
{
    return s_RegistriesGeneration.load(std::memory_order_acquire);
}

void BumpConvertingReadRegistriesGeneration()
{
    s_RegistriesGeneration.fetch_add(1, std::memory_order_acq_rel);
}

struct ConvertingReadPlan::Chunk
{
    Chunk* next;
    Lookup lookups[kLookupsPerChunk];
};

ConvertingReadPlan::ConvertingReadPlan(const TypeTree& tree, MemoryLabel label) : m_Label(label)
{
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    m_NodeCount = static_cast<int32_t>(nodes.size());
    m_NodeStorage = nodes.data();
    m_StringStorage = tree.GetStringBuffer().data();
    m_StringSize = tree.GetStringBuffer().size();
    const uint32_t count = nodes.size();
    m_Nodes = static_cast<Node*>(TOLVO_MALLOC(m_Label, sizeof(Node) * (count + 1)));
    m_SlotCapacity = static_cast<uint32_t*>(TOLVO_MALLOC(m_Label, sizeof(uint32_t) * (count + 1)));
    m_Slots = static_cast<std::atomic<std::atomic<const Lookup*>*>*>(
        TOLVO_MALLOC(m_Label, sizeof(std::atomic<std::atomic<const Lookup*>*>) * (count + 1)));
    m_LayoutChecks = static_cast<std::atomic<const LayoutCheck*>*>(
        TOLVO_MALLOC(m_Label, sizeof(std::atomic<const LayoutCheck*>) * (count + 1)));

    // One forward pass with a stack of open nodes: a node's next sibling is the first later node at its depth
    // before any shallower one, which is the node that closes it at equal depth.
    dynamic_array<int32_t> open(kMemTempAlloc);
    open.reserve(64);
    for (uint32_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& source = nodes[i];
        Node& node = m_Nodes[i];
        node.nextSibling = -1;
        node.firstChild = i + 1 < count && nodes[i + 1].m_Depth == source.m_Depth + 1 ? static_cast<int32_t>(i + 1) : -1;
        node.element = -1;
        node.byteSize = source.m_ByteSize;
        node.metaFlag = source.m_MetaFlag;
        node.isArray = source.m_IsArray;
        node.fixedSize = source.m_ByteSize >= 0 && (source.m_MetaFlag & kAlignFlags) == 0 ? 1 : 0;
        node.version = source.m_Version;
        node.name = tree.GetString(source.m_Name);
        node.type = tree.GetString(source.m_Type);
        new (&m_Slots[i]) std::atomic<std::atomic<const Lookup*>*>(nullptr);
        new (&m_LayoutChecks[i]) std::atomic<const LayoutCheck*>(nullptr);
        m_SlotCapacity[i] = 0;

        while (!open.empty() && nodes[static_cast<uint32_t>(open.back())].m_Depth >= source.m_Depth)
        {
            const int32_t closed = open.back();
            open.pop_back();
            if (nodes[static_cast<uint32_t>(closed)].m_Depth == source.m_Depth)
                m_Nodes[closed].nextSibling = static_cast<int32_t>(i);
        }
        open.push_back(static_cast<int32_t>(i));
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        Node& node = m_Nodes[i];
        uint32_t children = 0;
        for (int32_t child = node.firstChild; child >= 0; child = m_Nodes[child].nextSibling)
        {
            if (children == 1 && node.isArray != 0)
                node.element = child;
            ++children;
        }
        const uint32_t capacity = children + kExtraSlotsPerNode;
        m_SlotCapacity[i] = capacity < kMaxSlotsPerNode ? capacity : kMaxSlotsPerNode;
    }
}

ConvertingReadPlan::~ConvertingReadPlan()
{
    for (int32_t i = 0; i < m_NodeCount; ++i)
    {
        std::atomic<const Lookup*>* slots = m_Slots[i].load(std::memory_order_relaxed);
        if (slots != nullptr)
            TOLVO_FREE(m_Label, slots);
        const LayoutCheck* check = m_LayoutChecks[i].load(std::memory_order_relaxed);
        while (check != nullptr)
        {
            const LayoutCheck* next = check->next;
            TOLVO_FREE(m_Label, const_cast<LayoutCheck*>(check));
            check = next;
        }
    }
    while (m_Chunks != nullptr)
    {
        Chunk* next = m_Chunks->next;
        TOLVO_FREE(m_Label, m_Chunks);
        m_Chunks = next;
    }
    TOLVO_FREE(m_Label, m_Slots);
    TOLVO_FREE(m_Label, m_LayoutChecks);
    TOLVO_FREE(m_Label, m_SlotCapacity);
    TOLVO_FREE(m_Label, m_Nodes);
}

bool ConvertingReadPlan::Describes(const TypeTree& tree) const
{
    return tree.GetNodes().data() == m_NodeStorage && static_cast<int32_t>(tree.GetNodes().size()) == m_NodeCount &&
           tree.GetStringBuffer().data() == m_StringStorage && tree.GetStringBuffer().size() == m_StringSize;
}

ConvertingReadPlan::Lookup* ConvertingReadPlan::AllocateLookup()
{
    if (m_Chunks == nullptr || m_ChunkUsed == kLookupsPerChunk)
    {
        Chunk* chunk = static_cast<Chunk*>(TOLVO_MALLOC(m_Label, sizeof(Chunk)));
        chunk->next = m_Chunks;
        m_Chunks = chunk;
        m_ChunkUsed = 0;
    }
    return &m_Chunks->lookups[m_ChunkUsed++];
}

const ConvertingReadPlan::Lookup* ConvertingReadPlan::Record(int32_t parent, uint32_t ordinal, const Lookup& lookup)
{
    if (parent < 0 || parent >= m_NodeCount || ordinal >= SlotCapacity(parent))
        return nullptr;
    Mutex::AutoLock lock(m_RecordMutex);
    if (m_RecordedCount.load(std::memory_order_relaxed) >= kMaxLookupsPerPlan)
        return nullptr;
    std::atomic<const Lookup*>* slots = m_Slots[parent].load(std::memory_order_relaxed);
    if (slots == nullptr)
    {
        const uint32_t capacity = SlotCapacity(parent);
        slots = static_cast<std::atomic<const Lookup*>*>(
            TOLVO_MALLOC(m_Label, sizeof(std::atomic<const Lookup*>) * capacity));
        for (uint32_t i = 0; i < capacity; ++i)
            new (&slots[i]) std::atomic<const Lookup*>(nullptr);
        m_Slots[parent].store(slots, std::memory_order_release);
    }
    const Lookup* head = slots[ordinal].load(std::memory_order_relaxed);
    uint32_t variants = 0;
    for (const Lookup* existing = head; existing != nullptr; existing = existing->nextVariant)
    {
        // Another reader recorded the same answer meanwhile.
        if (existing->Answers(lookup.name, lookup.typeName, lookup.parentTypeName, lookup.startChild,
                              lookup.ignoreTypeMismatch, lookup.generation))
            return existing;
        ++variants;
    }
    if (variants >= kMaxVariantsPerSlot)
        return nullptr;
    Lookup* recorded = AllocateLookup();
    *recorded = lookup;
    recorded->nextVariant = head;
    recorded->following = nullptr;
    slots[ordinal].store(recorded, std::memory_order_release);
    m_RecordedCount.fetch_add(1, std::memory_order_relaxed);
    return recorded;
}

void ConvertingReadPlan::RecordLayoutCheck(int32_t node, const void* typeKey, uint32_t flags, bool equal)
{
    if (node < 0 || node >= m_NodeCount)
        return;
    Mutex::AutoLock lock(m_RecordMutex);
    if (m_LayoutCheckCount >= kMaxLayoutChecksPerPlan || FindLayoutCheck(node, typeKey, flags) >= 0)
        return;
    LayoutCheck* check = static_cast<LayoutCheck*>(TOLVO_MALLOC(m_Label, sizeof(LayoutCheck)));
    check->typeKey = typeKey;
    check->flags = flags;
    check->equal = equal;
    check->next = m_LayoutChecks[node].load(std::memory_order_relaxed);
    m_LayoutChecks[node].store(check, std::memory_order_release);
    ++m_LayoutCheckCount;
}

bool TypeTreeHasNodeOfType(const TypeTree& tree, const char* typeName)
{
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        if (std::strcmp(tree.GetString(nodes[i].m_Type), typeName) == 0)
            return true;
    }
    return false;
}
