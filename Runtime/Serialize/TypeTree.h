// Type trees: the description of one class's serialized layout as a pre-order array of 24-byte nodes, with
// the tree's own string buffer, the common-string references shared by every tree, navigation by position
// (`TypeTreeIterator`) and the layout comparison that decides between the plain and the converting reader.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"

// One field of a described layout. The stored blob layout has the same fields in the same order with no
// padding; the readers and writers still move it field by field, never as raw memory.
struct TypeTreeNode
{
    int16_t m_Version = 1;
    uint8_t m_Depth = 0;
    uint8_t m_IsArray = 0;
    uint32_t m_Type = 0;
    uint32_t m_Name = 0;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    uint32_t m_MetaFlag = 0;
};

// The stored node record: offsets of each field and the record size are part of the file format.
constexpr uint32_t kTypeTreeNodeStoredSize = 24;
static_assert(sizeof(TypeTreeNode) == kTypeTreeNodeStoredSize, "a type-tree node is a 24-byte record");
static_assert(offsetof(TypeTreeNode, m_Version) == 0 && offsetof(TypeTreeNode, m_Depth) == 2 &&
                  offsetof(TypeTreeNode, m_IsArray) == 3 && offsetof(TypeTreeNode, m_Type) == 4 &&
                  offsetof(TypeTreeNode, m_Name) == 8 && offsetof(TypeTreeNode, m_ByteSize) == 12 &&
                  offsetof(TypeTreeNode, m_Index) == 16 && offsetof(TypeTreeNode, m_MetaFlag) == 20,
              "stored node field offsets");

// The size of the common-string block (kept equal to kCommonStringBlockSize of CommonStringPool.h).
constexpr uint32_t kTypeTreeCommonBlockSize = 1094;

// Bit 31 of a string reference: the low bits are an offset into the common-string block.
constexpr uint32_t kCommonStringReferenceBit = 0x80000000u;
// A few references the tree code itself produces.
constexpr uint32_t kCommonStringReferenceInt = 0x800000DEu;
constexpr uint32_t kCommonStringReferenceUnsignedInt = 0x800003A6u;
constexpr uint32_t kCommonStringReferenceBase = 0x80000037u;

// The common-string block's copy of text (through CommonStringPool when it exists), or null.
const char* LookupCommonTypeString(const char* text);
// A whole string of the block (not the tail of a longer one, which a stored reference may point at): two such
// pointers are equal exactly when their texts are, since each string occurs once in the block.
bool IsCommonStringStart(const char* text);

class TypeTree;
class ConvertingReadPlan;

// {tree, position}: stays valid while nodes are appended (the node array may move).
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, int32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    int32_t GetIndex() const { return m_Index; }

    TypeTreeIterator Parent() const;
    inline TypeTreeIterator FirstChild() const;
    inline TypeTreeIterator NextSibling() const;
    TypeTreeIterator LastSibling() const;
    int ChildCount() const;
    // From a "vector"/"string" field: the "data" node below its "Array" child; null when missing.
    TypeTreeIterator ArrayElement() const;

    inline const char* Type() const;
    inline const char* Name() const;
    int32_t ByteOffset() const;
    inline const TypeTreeNode& GetNode() const;
    inline TypeTreeNode& GetNode();

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && m_Index == other.m_Index;
    }

private:
    const TypeTree* m_Tree = nullptr;
    int32_t m_Index = 0;
};

class TypeTree
{
public:
    explicit TypeTree(MemoryLabel label = kMemTypeTree);
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);
    ~TypeTree();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);
    TypeTreeNode& AppendNode(int parentPosition);
    void SetNodeType(const TypeTreeIterator& node, const char* text);
    void SetNodeName(const TypeTreeIterator& node, const char* text);
    uint32_t FindOrAppendString(const char* text);
    void SetNodeByteOffset(const TypeTreeIterator& node, int32_t offset);
    // Resets to a newly constructed tree (one default root, empty strings and offsets); keeps the label.
    void Reset();

    // The text of a string reference; "" for a reference outside its block (never reads outside it).
    inline const char* GetString(uint32_t reference) const;

    // Copy utilities (TypeTreeUtilities.cpp).
    void CopyNodeFields(const TypeTreeIterator& destination, const TypeTreeIterator& source);
    void CopySubtree(const TypeTreeIterator& destination, const TypeTreeIterator& source);
    void AppendChildrenFrom(const TypeTreeIterator& source, uint32_t first, uint32_t end, bool copyRootFields);
    void AppendAllChildrenFrom(const TypeTreeIterator& source);
    void RecomputeIndicesAndSizes(const TypeTreeIterator& node, int32_t& counter);
    void DebugPrint() const;

    // Stored forms (TypeTreeStorage.cpp).
    bool ReadBlob(const uint8_t*& cursor, const uint8_t* end, int32_t version, bool swapped);
    void WriteBlob(dynamic_array<uint8_t>& out, bool swapped) const;

    // Checks the invariants every operation relies on: at least one node, the root at depth 0, each further
    // node at depth 1..previous+1, and every string reference inside its block at a NUL-terminated text.
    bool IsStructurallyValid() const;

    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    dynamic_array<TypeTreeNode>& GetNodes() { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    dynamic_array<char>& GetStringBuffer() { return m_StringBuffer; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    MemoryLabel GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

    // The converting reader's plan for this tree: made on first use, dropped by every change made through the
    // tree's own operations and remade when the node or string storage was changed otherwise. A tree is not
    // changed while objects are read with it.
    ConvertingReadPlan* GetConvertingReadPlan() const;
    void DropConvertingReadPlan() const;

private:
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
    mutable std::atomic<ConvertingReadPlan*> m_ReadPlan{nullptr};
};

// ---------------------------------------------------------------------------------------------------------------
// The hot accessors, inline: the converting reader calls them for every field it looks up.

extern const char kCommonStringBlock[];

inline const char* TypeTree::GetString(uint32_t reference) const
{
    if ((reference & kCommonStringReferenceBit) != 0)
    {
        const uint32_t offset = reference & ~kCommonStringReferenceBit;
        // The block ends with a NUL, so any offset inside it starts a terminated text.
        return offset < kTypeTreeCommonBlockSize ? kCommonStringBlock + offset : "";
    }
    const uint32_t size = m_StringBuffer.size();
    // Trees read from files are validated to end their buffer with a NUL; built trees always do.
    if (reference >= size || m_StringBuffer[size - 1] != '\0')
        return "";
    return m_StringBuffer.data() + reference;
}

inline const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->GetNodes()[static_cast<uint32_t>(m_Index)];
}

inline TypeTreeNode& TypeTreeIterator::GetNode()
{
    return const_cast<TypeTree*>(m_Tree)->GetNodes()[static_cast<uint32_t>(m_Index)];
}

inline TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint32_t next = static_cast<uint32_t>(m_Index) + 1;
    if (next < nodes.size() && nodes[next].m_Depth == nodes[static_cast<uint32_t>(m_Index)].m_Depth + 1)
        return TypeTreeIterator(m_Tree, static_cast<int32_t>(next));
    return TypeTreeIterator();
}

inline TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const int depth = nodes[static_cast<uint32_t>(m_Index)].m_Depth;
    for (uint32_t i = static_cast<uint32_t>(m_Index) + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Depth == depth)
            return TypeTreeIterator(m_Tree, static_cast<int32_t>(i));
        if (nodes[i].m_Depth < depth)
            break;
    }
    return TypeTreeIterator();
}

inline const char* TypeTreeIterator::Type() const
{
    return m_Tree->GetString(GetNode().m_Type);
}

inline const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().m_Name);
}

// The number of characters of a dotted field path before its first '.' (or its end).
int FieldPathComponentLength(const char* path);

// Whether data of the subtree at a can be read as the subtree at b without conversion.
bool TypeTreeLayoutsEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);
// The same test with m_Index compared as well.
bool TypeTreesIdentical(const TypeTreeIterator& a, const TypeTreeIterator& b);

// Stored type trees: the blob layout (file versions 10 and 12 on) and the older recursive layout.
constexpr int32_t kTypeTreeMaxRecursiveLevel = 50;
constexpr uint32_t kTypeTreeMaxChildCount = 5000;
extern const char* const kTypeTreeHeaderInvalidMessage; // "Fatal error while reading file. Header is invalid!"

bool TypeTreeUsesBlobLayout(int32_t version);
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t version, bool swapped);
void WriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& out, bool swapped);
bool ReadTypeTreeNode(const TypeTreeIterator& node, const uint8_t*& cursor, const uint8_t* end, int32_t version);
bool ReadTypeTreeNodeSwapped(const TypeTreeIterator& node, const uint8_t*& cursor, const uint8_t* end,
                             int32_t version);
bool ReadTypeTreeWithVersion(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swapped);
// The recursive layout of a version (optionally prefixed by the version), for writers of old-format data.
void WriteTypeTreeRecursive(const TypeTree& tree, int32_t version, dynamic_array<uint8_t>& out, bool swapped,
                            bool withVersionPrefix);
