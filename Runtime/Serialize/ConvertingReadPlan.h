// The converting reader's read plan for one stored type tree: the tree's navigation flattened into a table
// (next sibling, first child, array element, stored size, the texts of name and type), and the outcome of
// every field lookup a reading class has made, so that each later object of the same (stored tree, class)
// pair finds its fields without comparing names. The reader still walks the stored data exactly as the
// lookups dictate (skips by stored size, array counts), so a planned read gives the same values, positions
// and failures as one that compares every name.
//
// A lookup is recorded under (parent node, the how-many-th lookup inside that open parent) and is replayed
// only when the request is the same one: the same name, type name and parent type name (by address: reading
// code passes names that stay put, such as literals and registered type names), the same starting child and
// the same registries. Anything else is resolved by name again and, while there is room, recorded beside.
//
// Threads: any number of readers may use one plan at once. Recorded lookups are never changed or freed while
// the plan lives; new ones are added under the plan's lock and published with release stores.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Threads/Mutex.h"

class TypeTree;

// Changes whenever the type-converter registry or the field-rename registry changes; recorded lookups that
// depended on either are resolved again after a change.
uint32_t GetConvertingReadRegistriesGeneration();
void BumpConvertingReadRegistriesGeneration();

class ConvertingReadPlan
{
public:
    // One stored node, flattened. Indices are node positions in the tree; -1 is none.
    struct Node
    {
        int32_t nextSibling;
        int32_t firstChild;
        // For an array node: its second child (the element after "size"); -1 when missing.
        int32_t element;
        int32_t byteSize;
        uint32_t metaFlag;
        uint8_t isArray;
        // A stored size of its own with no alignment inside or after it.
        uint8_t fixedSize;
        int16_t version;
        const char* name;
        const char* type;
    };

    // How a lookup found its field: on from the last match, from the first child (possibly under a former
    // name), or not at all.
    enum class Scan : uint8_t
    {
        kFromLastMatch,
        kFromFirstChild,
        kNotFound
    };

    // The outcome of one lookup and the request it answers.
    struct Lookup
    {
        const char* name;
        const char* typeName;
        const char* parentTypeName;
        int32_t startChild;
        uint32_t generation;
        int32_t match;
        Scan scan;
        bool ignoreTypeMismatch;
        // The match's stored type name differs from typeName (and mismatches are not ignored).
        bool typeDiffers;
        TypeConverter converter;
        const Lookup* nextVariant;
        // The recorded lookup that last followed this one inside the same open parent (the next ordinal), so
        // that an object read like the one before finds each field with one comparison. Read and written
        // through std::atomic_ref only.
        mutable const Lookup* following;

        bool Answers(const char* requestedName, const char* requestedType, const char* parentType, int32_t start,
                     bool ignore, uint32_t currentGeneration) const
        {
            return name == requestedName && typeName == requestedType && parentTypeName == parentType &&
                   startChild == start && ignoreTypeMismatch == ignore && generation == currentGeneration;
        }
    };

    ConvertingReadPlan(const TypeTree& tree, MemoryLabel label);
    ~ConvertingReadPlan();
    ConvertingReadPlan(const ConvertingReadPlan&) = delete;
    ConvertingReadPlan& operator=(const ConvertingReadPlan&) = delete;

    // Whether the plan still describes tree (same node and string storage, same sizes).
    bool Describes(const TypeTree& tree) const;

    const Node& GetNode(int32_t index) const { return m_Nodes[index]; }
    int32_t GetNodeCount() const { return m_NodeCount; }

    // The recorded lookup answering the request at (parent, ordinal), or null.
    const Lookup* Find(int32_t parent, uint32_t ordinal, const char* name, const char* typeName,
                       const char* parentTypeName, int32_t startChild, bool ignoreTypeMismatch,
                       uint32_t generation) const
    {
        const std::atomic<const Lookup*>* slots = m_Slots[parent].load(std::memory_order_acquire);
        if (slots == nullptr || ordinal >= SlotCapacity(parent))
            return nullptr;
        for (const Lookup* lookup = slots[ordinal].load(std::memory_order_acquire); lookup != nullptr;
             lookup = lookup->nextVariant)
        {
            if (lookup->Answers(name, typeName, parentTypeName, startChild, ignoreTypeMismatch, generation))
                return lookup;
        }
        return nullptr;
    }

    // The recorded lookup that last came after a recorded one inside the same parent, or null. Being recorded
    // at the next ordinal, it is the one Find would give when it answers the request.
    static const Lookup* GetFollowing(const Lookup& recorded)
    {
        return std::atomic_ref<const Lookup*>(recorded.following).load(std::memory_order_acquire);
    }
    static void SetFollowing(const Lookup& recorded, const Lookup* next)
    {
        std::atomic_ref<const Lookup*>(recorded.following).store(next, std::memory_order_release);
    }

    // Records a resolved lookup at (parent, ordinal) when there is room; returns the recorded copy or null.
    const Lookup* Record(int32_t parent, uint32_t ordinal, const Lookup& lookup);

    // Whether the stored node's layout equals a requested type's own layout under some serialize flags: -1 not
    // yet known, 0 no, 1 yes. typeKey names the requested type (one address per type).
    int FindLayoutCheck(int32_t node, const void* typeKey, uint32_t flags) const
    {
        for (const LayoutCheck* check = m_LayoutChecks[node].load(std::memory_order_acquire); check != nullptr;
             check = check->next)
        {
            if (check->typeKey == typeKey && check->flags == flags)
                return check->equal ? 1 : 0;
        }
        return -1;
    }
    void RecordLayoutCheck(int32_t node, const void* typeKey, uint32_t flags, bool equal);

    // The number of lookups recorded so far (tests).
    uint32_t GetRecordedCount() const { return m_RecordedCount.load(std::memory_order_relaxed); }

private:
    struct LayoutCheck
    {
        const void* typeKey;
        uint32_t flags;
        bool equal;
        const LayoutCheck* next;
    };

    uint32_t SlotCapacity(int32_t parent) const { return m_SlotCapacity[parent]; }
    Lookup* AllocateLookup();

    MemoryLabel m_Label;
    int32_t m_NodeCount = 0;
    Node* m_Nodes = nullptr;
    uint32_t* m_SlotCapacity = nullptr;
    // Per node, its lookup slots (one per ordinal), made when the node is first a parent of a lookup.
    std::atomic<std::atomic<const Lookup*>*>* m_Slots = nullptr;
    std::atomic<const LayoutCheck*>* m_LayoutChecks = nullptr;
    uint32_t m_LayoutCheckCount = 0;
    // What Describes compares.
    const void* m_NodeStorage = nullptr;
    const void* m_StringStorage = nullptr;
    uint32_t m_StringSize = 0;

    // Lookups are carved from chunks that live as long as the plan.
    struct Chunk;
    Chunk* m_Chunks = nullptr;
    uint32_t m_ChunkUsed = 0;
    std::atomic<uint32_t> m_RecordedCount{0};
    Mutex m_RecordMutex;
};
