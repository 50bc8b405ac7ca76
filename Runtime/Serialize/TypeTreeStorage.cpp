// Stored type trees: the blob layout (node count, string size, 24-byte node records, strings) and the older
// recursive layout (texts and integers per node, children after their parent). Stored data is hostile: every
// count is bounded by the bytes left before anything is allocated, and a tree that breaks the structural
// invariants (depths out of pre-order, references outside their block) is refused, so navigation and text
// lookup never leave the node array, the string buffer or the common-string block.
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeContainers.h"

const char* const kTypeTreeHeaderInvalidMessage = "Fatal error while reading file. Header is invalid!";

namespace
{
template <class T>
T LoadValue(const uint8_t* bytes, bool swapped)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return swapped ? ByteSwapValue(value) : value;
}

template <class T>
void StoreValue(uint8_t* bytes, T value, bool swapped)
{
    if (swapped)
        value = ByteSwapValue(value);
    std::memcpy(bytes, &value, sizeof(T));
}

// Grows out by n bytes (capacity at least doubling) and returns where they start.
uint8_t* GrowBy(dynamic_array<uint8_t>& out, uint32_t n)
{
    const uint32_t at = out.size();
    if (at + n > out.capacity())
    {
        const uint32_t doubled = out.capacity() * 2;
        out.reserve(at + n > doubled ? at + n : doubled);
    }
    out.resize_uninitialized(at + n);
    return out.data() + at;
}

template <class T>
void AppendValue(dynamic_array<uint8_t>& out, T value, bool swapped)
{
    StoreValue(GrowBy(out, static_cast<uint32_t>(sizeof(T))), value, swapped);
}

void AppendText(dynamic_array<uint8_t>& out, const char* text)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
    std::memcpy(GrowBy(out, length), text, length);
}

void ReportHeaderInvalid()
{
    ErrorString(kTypeTreeHeaderInvalidMessage);
}

// Ensures out can take `extra` more bytes in one exact allocation.
void ReserveExact(dynamic_array<uint8_t>& out, uint64_t extra)
{
    const uint64_t needed = out.size() + extra;
    if (needed > out.capacity())
        out.reserve(static_cast<uint32_t>(needed));
}
} // namespace

bool TypeTreeUsesBlobLayout(int32_t version)
{
    return version == 10 || version >= 12;
}

// ---------------------------------------------------------------------------------------------------------------
// Blob layout

bool TypeTree::ReadBlob(const uint8_t*& cursor, const uint8_t* end, int32_t version, bool swapped)
{
    (void)version;
    DropConvertingReadPlan();
    if (cursor > end || end - cursor < 8)
        return false;
    const uint32_t nodeCount = LoadValue<uint32_t>(cursor, swapped);
    const uint32_t stringSize = LoadValue<uint32_t>(cursor + 4, swapped);
    cursor += 8;
    const uint64_t needed = static_cast<uint64_t>(nodeCount) * kTypeTreeNodeStoredSize + stringSize;
    if (static_cast<uint64_t>(end - cursor) < needed)
        return false;
    // A tree has its root; a count of 0 would leave nothing to navigate.
    if (nodeCount == 0)
    {
        ReportHeaderInvalid();
        return false;
    }

    TypeTree read(GetMemoryLabel());
    read.m_Nodes.clear();
    read.m_Nodes.reserve(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const uint8_t* record = cursor + static_cast<uint64_t>(i) * kTypeTreeNodeStoredSize;
        TypeTreeNode node;
        node.m_Version = LoadValue<int16_t>(record + 0, swapped);
        node.m_Depth = record[2];
        node.m_IsArray = record[3];
        node.m_Type = LoadValue<uint32_t>(record + 4, swapped);
        node.m_Name = LoadValue<uint32_t>(record + 8, swapped);
        node.m_ByteSize = LoadValue<int32_t>(record + 12, swapped);
        node.m_Index = LoadValue<int32_t>(record + 16, swapped);
        node.m_MetaFlag = LoadValue<uint32_t>(record + 20, swapped);
        read.m_Nodes.push_back(node);
    }
    const uint8_t* strings = cursor + static_cast<uint64_t>(nodeCount) * kTypeTreeNodeStoredSize;
    read.m_StringBuffer.reserve(stringSize);
    read.m_StringBuffer.resize_uninitialized(stringSize);
    if (stringSize != 0)
        std::memcpy(read.m_StringBuffer.data(), strings, stringSize);
    if (!read.IsStructurallyValid())
    {
        ReportHeaderInvalid();
        return false;
    }
    cursor += needed;
    // The byte offsets are not part of the stored form and stay as they were.
    m_Nodes = read.m_Nodes;
    m_StringBuffer = read.m_StringBuffer;
    return true;
}

void TypeTree::WriteBlob(dynamic_array<uint8_t>& out, bool swapped) const
{
    const uint32_t nodeCount = m_Nodes.size();
    const uint32_t stringSize = m_StringBuffer.size();
    ReserveExact(out, 8 + static_cast<uint64_t>(nodeCount) * kTypeTreeNodeStoredSize + stringSize);
    AppendValue(out, nodeCount, swapped);
    AppendValue(out, stringSize, swapped);
    for (const TypeTreeNode& node : m_Nodes)
    {
        const uint32_t at = out.size();
        out.resize_uninitialized(at + kTypeTreeNodeStoredSize);
        uint8_t* record = out.data() + at;
        StoreValue(record + 0, node.m_Version, swapped);
        record[2] = node.m_Depth;
        record[3] = node.m_IsArray;
        StoreValue(record + 4, node.m_Type, swapped);
        StoreValue(record + 8, node.m_Name, swapped);
        StoreValue(record + 12, node.m_ByteSize, swapped);
        StoreValue(record + 16, node.m_Index, swapped);
        StoreValue(record + 20, node.m_MetaFlag, swapped);
    }
    const uint32_t at = out.size();
    out.resize_uninitialized(at + stringSize);
    if (stringSize != 0)
        std::memcpy(out.data() + at, m_StringBuffer.data(), stringSize);
}

void WriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& out, bool swapped)
{
    tree.WriteBlob(out, swapped);
}

// ---------------------------------------------------------------------------------------------------------------
// Recursive layout

namespace
{
// The bytes one node of a version takes at least: two empty texts and its integers.
uint32_t MinimumRecursiveNodeSize(int32_t version)
{
    // Byte size, is-array, version and child count always; the ignored word of version 2; index and meta
    // flags except in version 3.
    const uint32_t integers = 4 + (version == 2 ? 1 : 0) + (version != 3 ? 2 : 0);
    return 2 + integers * 4;
}

bool ReadText(const uint8_t*& cursor, const uint8_t* end, const char*& text)
{
    if (cursor >= end)
        return false;
    const void* nul = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (nul == nullptr)
        return false;
    text = reinterpret_cast<const char*>(cursor);
    cursor = static_cast<const uint8_t*>(nul) + 1;
    return true;
}

template <class T>
bool ReadInteger(const uint8_t*& cursor, const uint8_t* end, bool swapped, T& value)
{
    if (end - cursor < static_cast<ptrdiff_t>(sizeof(T)))
        return false;
    value = LoadValue<T>(cursor, swapped);
    cursor += sizeof(T);
    return true;
}

bool ReadRecursiveNode(TypeTree& tree, int32_t position, const uint8_t*& cursor, const uint8_t* end,
                       int32_t version, bool swapped, int level)
{
    const char* typeText = nullptr;
    const char* nameText = nullptr;
    if (!ReadText(cursor, end, typeText))
        return false;
    uint32_t typeReference = tree.FindOrAppendString(typeText);
    if (typeReference == (807u | kCommonStringReferenceBit)) // "SInt32"
        typeReference = kCommonStringReferenceInt;
    else if (typeReference == (914u | kCommonStringReferenceBit)) // "UInt32"
        typeReference = kCommonStringReferenceUnsignedInt;
    if (!ReadText(cursor, end, nameText))
        return false;
    const uint32_t nameReference = tree.FindOrAppendString(nameText);

    int32_t byteSize = 0;
    int32_t ignored = 0;
    int32_t index = -1;
    int32_t isArray = 0;
    int32_t nodeVersion = 1;
    uint32_t metaFlag = 0;
    uint32_t childCount = 0;
    if (!ReadInteger(cursor, end, swapped, byteSize))
        return false;
    if (version == 2 && !ReadInteger(cursor, end, swapped, ignored))
        return false;
    if (version != 3 && !ReadInteger(cursor, end, swapped, index))
        return false;
    if (!ReadInteger(cursor, end, swapped, isArray) || !ReadInteger(cursor, end, swapped, nodeVersion))
        return false;
    if (version != 3 && !ReadInteger(cursor, end, swapped, metaFlag))
        return false;
    if (!ReadInteger(cursor, end, swapped, childCount))
        return false;

    // Node references are re-taken by position: appending children may move the node array.
    TypeTreeNode& node = tree.GetNodes()[static_cast<uint32_t>(position)];
    node.m_Type = typeReference;
    node.m_Name = nameReference;
    node.m_ByteSize = byteSize;
    node.m_Index = index;
    node.m_IsArray = static_cast<uint8_t>(isArray & 0xFF);
    node.m_Version = static_cast<int16_t>(nodeVersion & 0xFFFF);
    node.m_MetaFlag = metaFlag;

    if (level > kTypeTreeMaxRecursiveLevel || childCount > kTypeTreeMaxChildCount)
    {
        ReportHeaderInvalid();
        return false;
    }
    // Every child takes some bytes: a count the data left cannot hold is corrupt (and would otherwise append
    // thousands of nodes before failing).
    if (static_cast<uint64_t>(childCount) * MinimumRecursiveNodeSize(version) >
        static_cast<uint64_t>(end - cursor))
        return false;
    for (uint32_t i = 0; i < childCount; ++i)
    {
        tree.AppendNode(position);
        const int32_t child = static_cast<int32_t>(tree.GetNodes().size()) - 1;
        if (!ReadRecursiveNode(tree, child, cursor, end, version, swapped, level + 1))
            return false;
    }
    return true;
}

int NodeLevel(const TypeTreeIterator& node)
{
    return node.GetNode().m_Depth + 1;
}
} // namespace

bool ReadTypeTreeNode(const TypeTreeIterator& node, const uint8_t*& cursor, const uint8_t* end, int32_t version)
{
    TypeTree& tree = *const_cast<TypeTree*>(node.GetTree());
    return ReadRecursiveNode(tree, node.GetIndex(), cursor, end, version, false, NodeLevel(node));
}

bool ReadTypeTreeNodeSwapped(const TypeTreeIterator& node, const uint8_t*& cursor, const uint8_t* end,
                             int32_t version)
{
    TypeTree& tree = *const_cast<TypeTree*>(node.GetTree());
    return ReadRecursiveNode(tree, node.GetIndex(), cursor, end, version, true, NodeLevel(node));
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t version, bool swapped)
{
    if (TypeTreeUsesBlobLayout(version))
        return tree.ReadBlob(cursor, end, version, swapped);
    return swapped ? ReadTypeTreeNodeSwapped(tree.Root(), cursor, end, version)
                   : ReadTypeTreeNode(tree.Root(), cursor, end, version);
}

bool ReadTypeTreeWithVersion(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swapped)
{
    if (cursor >= end)
    {
        tree.Reset();
        return false;
    }
    int32_t version = 0;
    if (!ReadInteger(cursor, end, swapped, version))
        return false;
    // The prefix introduces the recursive layout whatever the number says.
    return swapped ? ReadTypeTreeNodeSwapped(tree.Root(), cursor, end, version)
                   : ReadTypeTreeNode(tree.Root(), cursor, end, version);
}

namespace
{
void WriteRecursiveNode(const TypeTreeIterator& node, int32_t version, dynamic_array<uint8_t>& out, bool swapped)
{
    const TypeTreeNode& n = node.GetNode();
    AppendText(out, node.Type());
    AppendText(out, node.Name());
    AppendValue(out, n.m_ByteSize, swapped);
    if (version == 2)
        AppendValue(out, int32_t(0), swapped);
    if (version != 3)
        AppendValue(out, n.m_Index, swapped);
    AppendValue(out, static_cast<int32_t>(n.m_IsArray), swapped);
    AppendValue(out, static_cast<int32_t>(n.m_Version), swapped);
    if (version != 3)
        AppendValue(out, n.m_MetaFlag, swapped);
    AppendValue(out, static_cast<uint32_t>(node.ChildCount()), swapped);
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        WriteRecursiveNode(child, version, out, swapped);
}
} // namespace

void WriteTypeTreeRecursive(const TypeTree& tree, int32_t version, dynamic_array<uint8_t>& out, bool swapped,
                            bool withVersionPrefix)
{
    if (withVersionPrefix)
        AppendValue(out, version, swapped);
    WriteRecursiveNode(tree.Root(), version, out, swapped);
}
