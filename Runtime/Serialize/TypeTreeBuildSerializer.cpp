// The type-tree building back end and the tree queries built on it.
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

#include <cstring>

#include "Runtime/Mono/ScriptingManagedInstance.h"

TypeTreeBuildSerializer::TypeTreeBuildSerializer(TypeTree& tree, uint32_t flags, const void* objectBase,
                                                 int objectSize)
    : m_Flags(flags), m_Tree(tree), m_PrimaryBase(static_cast<const char*>(objectBase)),
      m_PrimarySize(objectSize > 0 ? static_cast<uint64_t>(objectSize) : 0)
{
}

void TypeTreeBuildSerializer::SetSecondaryRange(const void* base, int size)
{
    m_SecondaryBase = static_cast<const char*>(base);
    m_SecondarySize = size > 0 ? static_cast<uint64_t>(size) : 0;
}

void TypeTreeBuildSerializer::RecordByteOffset(const TypeTreeIterator& node, const void* data)
{
    if (data == nullptr)
        return;
    const char* address = static_cast<const char*>(data);
    // Compared as integers: a local's address is unrelated to the object's and must not be subtracted.
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    const uintptr_t primary = reinterpret_cast<uintptr_t>(m_PrimaryBase);
    const uintptr_t secondary = reinterpret_cast<uintptr_t>(m_SecondaryBase);
    if (m_PrimaryBase != nullptr && a >= primary && a - primary < m_PrimarySize)
        m_Tree.SetNodeByteOffset(node, static_cast<int32_t>(a - primary));
    else if (m_SecondaryBase != nullptr && a >= secondary && a - secondary < m_SecondarySize)
        m_Tree.SetNodeByteOffset(node, static_cast<int32_t>((a - secondary) | 0x80000000u));
}

TypeTreeIterator TypeTreeBuildSerializer::BeginField(const char* name, const char* typeName, const void* data,
                                                     uint32_t metaFlags)
{
    TypeTreeIterator node;
    if (m_Current.IsNull())
    {
        node = m_Tree.Root();
        node.GetNode().m_MetaFlag = metaFlags;
    }
    else
    {
        const uint32_t inherited = m_Current.GetNode().m_MetaFlag;
        node = m_Tree.AddChild(m_Current);
        node.GetNode().m_MetaFlag = (metaFlags | inherited) & ~static_cast<uint32_t>(kFieldAnyChildUsesAlignBytes);
    }
    m_Tree.SetNodeType(node, typeName);
    m_Tree.SetNodeName(node, name);
    TypeTreeNode& n = node.GetNode();
    n.m_ByteSize = 0;
    if ((m_Flags & kSerializeIgnoreUnnumberedFields) != 0 && (n.m_MetaFlag & kFieldUnnumbered) != 0)
        n.m_Index = -1;
    else
        n.m_Index = m_Counter++;
    RecordByteOffset(node, data);
    m_Current = node;
    return node;
}

void TypeTreeBuildSerializer::EndField()
{
    const TypeTreeIterator child = m_Current;
    m_Current = child.Parent();
    if (m_Current.IsNull())
        return;
    TypeTreeNode& parent = m_Current.GetNode();
    const TypeTreeNode& c = child.GetNode();
    if (parent.m_ByteSize == -1 || c.m_ByteSize == -1)
        parent.m_ByteSize = -1;
    else
        parent.m_ByteSize += c.m_ByteSize;
    if ((c.m_MetaFlag & kFieldAnyChildUsesAlignBytes) != 0)
        parent.m_MetaFlag |= kFieldAnyChildUsesAlignBytes;
}

void TypeTreeBuildSerializer::BeginArray(const char* name, const char* typeName, const void* size,
                                         uint32_t metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Current.GetNode().m_IsArray = 1;
    BeginField("size", "int", nullptr, kFieldNoMeta);
    (void)size;
    SetCurrentByteSize(4);
    EndField();
}

void TypeTreeBuildSerializer::EndArray()
{
    SetCurrentByteSize(-1);
    EndField();
}

void TypeTreeBuildSerializer::DeclareVersion(int version)
{
    if (!m_Current.IsNull())
        m_Current.GetNode().m_Version = static_cast<int16_t>(version);
}

void TypeTreeBuildSerializer::Align()
{
    if (m_Current.IsNull())
        return;
    TypeTreeIterator child = m_Current.FirstChild();
    if (child.IsNull())
        return;
    child.LastSibling().GetNode().m_MetaFlag |= kFieldAlignBytes;
    m_Current.GetNode().m_MetaFlag |= kFieldAnyChildUsesAlignBytes;
}

void TypeTreeBuildSerializer::SerializeTypelessSize(const int32_t& size, const char* name, uint32_t metaFlags)
{
    (void)size;
    BeginArray(name, "TypelessData", nullptr, metaFlags);
    BeginField("data", "UInt8", nullptr, metaFlags);
    SetCurrentByteSize(1);
    EndField();
    SetCurrentByteSize(-1);
    EndField();
    Align();
}

void TypeTreeBuildSerializer::SerializeStreamingInfo(const char* name, const StreamingInfo& info)
{
    const uint32_t flags =
        m_Current.IsNull() ? 0u : m_Current.GetNode().m_MetaFlag & ~static_cast<uint32_t>(kFieldAnyChildUsesAlignBytes);
    BeginField(name, "StreamingInfo", &info, flags);
    BeginField("offset", "unsigned int", &info.offset, kFieldNoMeta);
    SetCurrentByteSize(4);
    EndField();
    BeginField("size", "unsigned int", &info.size, kFieldNoMeta);
    SetCurrentByteSize(4);
    EndField();
    BeginField("path", "string", &info.path, kFieldNoMeta);
    const uint32_t pathFlags = m_Current.GetNode().m_MetaFlag;
    BeginArray("Array", "Array", nullptr, pathFlags | kFieldHideInEditor);
    BeginField("data", "char", nullptr, kFieldNoMeta);
    SetCurrentByteSize(1);
    EndField();
    EndArray();
    Align();
    EndField();
    SetCurrentByteSize(-1);
    EndField();
}

void TypeTreeBuildSerializer::TransferPPtr(InstanceID& id)
{
    (void)id;
    int32_t fileID = 0;
    int64_t pathID = 0;
    TransferPrimitiveField(fileID, "m_FileID", kFieldNoMeta);
    TransferPrimitiveField(pathID, "m_PathID", kFieldNoMeta);
}

// ---------------------------------------------------------------------------------------------------------------

void BuildObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    tree = TypeTree(kMemTypeTree);
    const Type* type = object.GetType();
    TypeTreeBuildSerializer serializer(tree, flags, &object, type->GetSize());
    // A script component's managed instance is the second memory range its fields live in.
    if (std::strcmp(type->GetName(), "MonoBehaviour") == 0)
    {
        const ManagedGCHandle& handle = object.GetManagedWrapperHandle();
        ManagedObject* instance = nullptr;
        if (handle.m_Kind == kManagedGCHandleStrong)
            instance = handle.m_Target;
        else if (handle.HasTarget())
            instance = GetManagedGCHandleTarget(handle.m_Handle);
        if (instance != nullptr)
        {
            if (ManagedClass* klass = GetManagedObjectClass(instance))
                serializer.SetSecondaryRange(instance, GetManagedClassInstanceSize(klass));
        }
    }
    object.VirtualSerialize(serializer);
}

TypeTreeIterator FindTypeTreeNodeByPath(TypeTreeIterator start, const char* path)
{
    while (!start.IsNull())
    {
        const int length = FieldPathComponentLength(path);
        TypeTreeIterator match;
        for (TypeTreeIterator child = start.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const char* name = child.Name();
            if (std::strncmp(name, path, static_cast<size_t>(length)) == 0 && name[length] == '\0')
            {
                match = child;
                break;
            }
        }
        if (match.IsNull() || path[length] == '\0')
            return match;
        start = match;
        path += length + 1;
    }
    return TypeTreeIterator();
}

int GetFieldDataByteSize(TypeTreeIterator node)
{
    const TypeTreeIterator first = node.FirstChild();
    if (first.IsNull())
    {
        const int32_t size = node.GetNode().m_ByteSize;
        return size > 0 ? size : 0;
    }
    int total = 0;
    for (TypeTreeIterator child = first; !child.IsNull(); child = child.NextSibling())
        total += GetFieldDataByteSize(child);
    return total;
}
