// The in-memory type tree: construction, string references, navigation and layout comparison.
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadPlan.h"
#include "Runtime/Strings/CommonStringPool.h"

static_assert(kTypeTreeCommonBlockSize == kCommonStringBlockSize, "the common-string block size");

const char* LookupCommonTypeString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (const CommonStringPool* pool = CommonStringPool::Get())
        return pool->Lookup(text);
    // Before start-up built the pool (or in programs without it): a scan of the block gives the same answer.
    if (IsCommonString(text))
        return text;
    for (uint32_t offset = 0; offset < kCommonStringBlockSize;)
    {
        const char* candidate = kCommonStringBlock + offset;
        if (std::strcmp(candidate, text) == 0)
            return candidate;
        offset += static_cast<uint32_t>(std::strlen(candidate)) + 1;
    }
    return nullptr;
}

bool IsCommonStringStart(const char* text)
{
    return IsCommonString(text) && (text == kCommonStringBlock || text[-1] == '\0');
}

// ---------------------------------------------------------------------------------------------------------------
// TypeTree

TypeTree::TypeTree(MemoryLabel label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.reserve(1);
    m_Nodes.push_back(TypeTreeNode());
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.GetMemoryLabel()), m_StringBuffer(other.GetMemoryLabel()), m_ByteOffsets(other.GetMemoryLabel())
{
    *this = other;
}

TypeTree::~TypeTree()
{
    DropConvertingReadPlan();
}

ConvertingReadPlan* TypeTree::GetConvertingReadPlan() const
{
    ConvertingReadPlan* plan = m_ReadPlan.load(std::memory_order_acquire);
    if (plan != nullptr && plan->Describes(*this))
        return plan;
    if (plan != nullptr)
        DropConvertingReadPlan();
    ConvertingReadPlan* made = TOLVO_NEW(ConvertingReadPlan, GetMemoryLabel())(*this, GetMemoryLabel());
    ConvertingReadPlan* expected = nullptr;
    if (m_ReadPlan.compare_exchange_strong(expected, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
    // Another reader made one first.
    TOLVO_DELETE(made, GetMemoryLabel());
    return expected;
}

void TypeTree::DropConvertingReadPlan() const
{
    ConvertingReadPlan* plan = m_ReadPlan.exchange(nullptr, std::memory_order_acq_rel);
    if (plan != nullptr)
        TOLVO_DELETE(plan, GetMemoryLabel());
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    DropConvertingReadPlan();
    // dynamic_array's assignment keeps the destination's label and allocates exactly the source's size.
    m_Nodes = other.m_Nodes;
    m_StringBuffer = other.m_StringBuffer;
    m_ByteOffsets = other.m_ByteOffsets;
    return *this;
}

void TypeTree::Reset()
{
    DropConvertingReadPlan();
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.push_back(TypeTreeNode());
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    AppendNode(parent.GetIndex());
    return TypeTreeIterator(this, static_cast<int32_t>(m_Nodes.size()) - 1);
}

TypeTreeNode& TypeTree::AppendNode(int parentPosition)
{
    DropConvertingReadPlan();
    const uint8_t depth = static_cast<uint8_t>(m_Nodes[static_cast<uint32_t>(parentPosition)].m_Depth + 1);
    TypeTreeNode& node = m_Nodes.emplace_back();
    node.m_Depth = depth;
    return node;
}

uint32_t TypeTree::FindOrAppendString(const char* text)
{
    if (text == nullptr)
        text = "";
    DropConvertingReadPlan();
    if (const char* common = LookupCommonTypeString(text))
        return static_cast<uint32_t>(common - kCommonStringBlock) | kCommonStringReferenceBit;

    const uint32_t size = m_StringBuffer.size();
    for (uint32_t offset = 0; offset < size;)
    {
        const char* candidate = m_StringBuffer.data() + offset;
        const void* nul = std::memchr(candidate, 0, size - offset);
        if (nul == nullptr)
            break;
        if (std::strcmp(candidate, text) == 0)
            return offset;
        offset = static_cast<uint32_t>(static_cast<const char*>(nul) - m_StringBuffer.data()) + 1;
    }

    const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
    const uint32_t needed = size + length;
    if (needed > m_StringBuffer.capacity())
    {
        const uint32_t doubled = m_StringBuffer.capacity() * 2;
        m_StringBuffer.reserve(needed > doubled ? needed : doubled);
    }
    m_StringBuffer.resize_uninitialized(needed);
    std::memcpy(m_StringBuffer.data() + size, text, length);
    return size;
}

void TypeTree::SetNodeType(const TypeTreeIterator& node, const char* text)
{
    const uint32_t reference = FindOrAppendString(text);
    m_Nodes[static_cast<uint32_t>(node.GetIndex())].m_Type = reference;
}

void TypeTree::SetNodeName(const TypeTreeIterator& node, const char* text)
{
    const uint32_t reference = FindOrAppendString(text);
    m_Nodes[static_cast<uint32_t>(node.GetIndex())].m_Name = reference;
}

void TypeTree::SetNodeByteOffset(const TypeTreeIterator& node, int32_t offset)
{
    DropConvertingReadPlan();
    const uint32_t position = static_cast<uint32_t>(node.GetIndex());
    if (position >= m_ByteOffsets.size())
    {
        const uint32_t needed = position + 1;
        if (needed > m_ByteOffsets.capacity())
        {
            const uint32_t doubled = m_ByteOffsets.capacity() * 2;
            m_ByteOffsets.reserve(needed > doubled ? needed : doubled);
        }
        while (m_ByteOffsets.size() < needed)
            m_ByteOffsets.push_back(-1);
    }
    m_ByteOffsets[position] = offset;
}

bool TypeTree::IsStructurallyValid() const
{
    const uint32_t count = m_Nodes.size();
    if (count == 0 || m_Nodes[0].m_Depth != 0)
        return false;
    const uint32_t stringSize = m_StringBuffer.size();
    if (stringSize != 0 && m_StringBuffer[stringSize - 1] != '\0')
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& node = m_Nodes[i];
        if (i != 0 && (node.m_Depth == 0 || node.m_Depth > m_Nodes[i - 1].m_Depth + 1))
            return false;
        for (uint32_t reference : {node.m_Type, node.m_Name})
        {
            if ((reference & kCommonStringReferenceBit) != 0)
            {
                if ((reference & ~kCommonStringReferenceBit) >= kCommonStringBlockSize)
                    return false;
            }
            else if (reference >= stringSize)
            {
                // An unset reference of a tree without strings reads as "".
                if (!(reference == 0 && stringSize == 0))
                    return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Navigation

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const int depth = nodes[static_cast<uint32_t>(m_Index)].m_Depth;
    for (int32_t i = m_Index - 1; i >= 0; --i)
    {
        if (nodes[static_cast<uint32_t>(i)].m_Depth == depth - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastSibling() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = NextSibling(); !next.IsNull(); next = next.NextSibling())
        last = next;
    return last;
}

int TypeTreeIterator::ChildCount() const
{
    int count = 0;
    for (TypeTreeIterator child = FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++count;
    return count;
}

TypeTreeIterator TypeTreeIterator::ArrayElement() const
{
    const TypeTreeIterator array = FirstChild();
    if (array.IsNull())
        return array;
    const TypeTreeIterator size = array.FirstChild();
    if (size.IsNull())
        return size;
    return size.NextSibling();
}

int32_t TypeTreeIterator::ByteOffset() const
{
    const dynamic_array<int32_t>& offsets = m_Tree->GetByteOffsets();
    return static_cast<uint32_t>(m_Index) < offsets.size() ? offsets[static_cast<uint32_t>(m_Index)] : -1;
}

int FieldPathComponentLength(const char* path)
{
    int length = 0;
    while (path[length] != '\0' && path[length] != '.')
        ++length;
    return length;
}

// ---------------------------------------------------------------------------------------------------------------
// Comparison

namespace
{
bool TextsEqual(const char* a, const char* b)
{
    // Every string of the common block occurs once in it, so two block pointers compare by address.
    if (IsCommonStringStart(a) && IsCommonStringStart(b))
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool CompareTrees(const TypeTreeIterator& a, const TypeTreeIterator& b, bool compareIndex)
{
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version)
        return false;
    if (compareIndex && na.m_Index != nb.m_Index)
        return false;
    if (!TextsEqual(a.Name(), b.Name()) || !TextsEqual(a.Type(), b.Type()))
        return false;
    if (((na.m_MetaFlag ^ nb.m_MetaFlag) & 0x4000u) != 0)
        return false;
    TypeTreeIterator ca = a.FirstChild();
    TypeTreeIterator cb = b.FirstChild();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!CompareTrees(ca, cb, compareIndex))
            return false;
        ca = ca.NextSibling();
        cb = cb.NextSibling();
    }
    return ca.IsNull() && cb.IsNull();
}
} // namespace

bool TypeTreeLayoutsEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    return CompareTrees(a, b, false);
}

bool TypeTreesIdentical(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    return CompareTrees(a, b, true);
}
