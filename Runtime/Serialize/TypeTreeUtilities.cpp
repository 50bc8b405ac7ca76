// Copying nodes and subtrees between trees, renumbering, the text forms and the reference type names.
#include "Runtime/Serialize/TypeTreeUtilities.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

void TypeTree::CopyNodeFields(const TypeTreeIterator& destination, const TypeTreeIterator& source)
{
    // The source texts are looked up before the destination node is taken: appending strings never moves
    // nodes, but the source may be this tree.
    const uint32_t type = FindOrAppendString(source.Type());
    const uint32_t name = FindOrAppendString(source.Name());
    const TypeTreeNode from = source.GetNode();
    TypeTreeNode& to = m_Nodes[static_cast<uint32_t>(destination.GetIndex())];
    to.m_Type = type;
    to.m_Name = name;
    to.m_ByteSize = from.m_ByteSize;
    to.m_Index = from.m_Index;
    to.m_IsArray = from.m_IsArray;
    to.m_Version = from.m_Version;
    to.m_MetaFlag = from.m_MetaFlag;
}

void TypeTree::CopySubtree(const TypeTreeIterator& destination, const TypeTreeIterator& source)
{
    CopyNodeFields(destination, source);
    for (TypeTreeIterator child = source.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeIterator copy = AddChild(destination);
        CopySubtree(copy, child);
    }
}

void TypeTree::AppendChildrenFrom(const TypeTreeIterator& source, uint32_t first, uint32_t end, bool copyRootFields)
{
    const TypeTreeIterator root = Root();
    if (copyRootFields)
        CopyNodeFields(root, source);
    uint32_t number = 0;
    for (TypeTreeIterator child = source.FirstChild(); !child.IsNull(); child = child.NextSibling(), ++number)
    {
        if (number >= first && number < end)
            CopySubtree(AddChild(root), child);
    }
    m_Nodes[0].m_ByteSize = -1;
    int32_t counter = 0;
    RecomputeIndicesAndSizes(root, counter);
}

void TypeTree::AppendAllChildrenFrom(const TypeTreeIterator& source)
{
    AppendChildrenFrom(source, 0, static_cast<uint32_t>(source.ChildCount()), false);
}

void TypeTree::RecomputeIndicesAndSizes(const TypeTreeIterator& node, int32_t& counter)
{
    DropConvertingReadPlan();
    const uint32_t position = static_cast<uint32_t>(node.GetIndex());
    m_Nodes[position].m_Index = counter++;
    TypeTreeIterator child = node.FirstChild();
    if (child.IsNull())
        return;
    int32_t size = 0;
    bool variable = false;
    for (; !child.IsNull(); child = child.NextSibling())
    {
        RecomputeIndicesAndSizes(child, counter);
        const int32_t childSize = m_Nodes[static_cast<uint32_t>(child.GetIndex())].m_ByteSize;
        if (childSize == -1)
            variable = true;
        if (!variable)
            size += childSize;
    }
    m_Nodes[position].m_ByteSize = variable || m_Nodes[position].m_IsArray != 0 ? -1 : size;
}

void DebugPrintTypeTreeNode(const TypeTreeIterator& node, CoreString& out, int indent)
{
    const TypeTreeNode& n = node.GetNode();
    for (int i = 0; i < indent; ++i)
        out += "\t";
    out += node.Name();
    out += " Type:";
    out += node.Type();
    out += " ByteSize:";
    out += Format("%i", n.m_ByteSize);
    out += " MetaFlag:";
    out += Format("%i", static_cast<int32_t>(n.m_MetaFlag));
    if (n.m_IsArray != 0)
        out += " IsArray";
    out += " (node index: ";
    out += Format("%i", node.GetIndex());
    out += ")\n";
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        DebugPrintTypeTreeNode(child, out, indent + 1);
}

void TypeTree::DebugPrint() const
{
    CoreString text(kMemString);
    DebugPrintTypeTreeNode(Root(), text, 0);
    ConsolePrintf("%s\n", text.c_str());
}

void AppendTypeTreeDebugPath(const TypeTreeIterator& node, CoreString& out)
{
    const TypeTreeIterator parent = node.Parent();
    if (!parent.IsNull())
    {
        out += " -> ";
        AppendTypeTreeDebugPath(parent, out);
    }
    out += node.Name();
    out += "(";
    out += node.Type();
    out += ") ";
}

namespace
{
CoreString ClassNameAfterPrefix(const char* type, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    const size_t length = std::strlen(type);
    if (length <= prefixLength || std::strncmp(type, prefix, prefixLength) != 0)
        return CoreString(kMemString);
    // The closing '>' is dropped without being looked at.
    return CoreString(type + prefixLength, length - prefixLength - 1, kMemString);
}
} // namespace

CoreString PPtrClassNameOfNode(const TypeTreeIterator& node)
{
    const char* type = node.Type();
    if (std::strncmp(type, "PPtr<", 5) != 0 || type[5] == '$')
        return CoreString(kMemString);
    return ClassNameAfterPrefix(type, "PPtr<");
}

CoreString ScriptPPtrClassNameOfNode(const TypeTreeIterator& node)
{
    return ClassNameAfterPrefix(node.Type(), "PPtr<$");
}
