// The type-tree building back end: runs a class's `Serialize` and records every visited field as a node
// (name, type name, byte size, version, array flag, running index, meta flags and the field's byte offset in
// the object), so the tree describes the class's current layout. `BuildObjectTypeTree` builds the tree of a
// whole object; `FindTypeTreeNodeByPath` finds a field by its dotted path.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializeTypeName.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeBuildSerializer
{
public:
    TypeTreeBuildSerializer(TypeTree& tree, uint32_t flags, const void* objectBase, int objectSize);

    void SetSecondaryRange(const void* base, int size);

    static constexpr bool kIsReadingStatic = false;
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return false; }
    bool DidReadLastField() const { return true; }

    TypeTreeIterator BeginField(const char* name, const char* typeName, const void* data, uint32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* size, uint32_t metaFlags);
    void EndArray();
    void DeclareVersion(int version);
    void Align();
    void SerializeTypelessSize(const int32_t& size, const char* name, uint32_t metaFlags = kFieldNoMeta);
    void SerializeTypelessBytes(int32_t size, const void* data, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)size;
        (void)data;
        (void)metaFlags;
    }
    void SerializeStreamingInfo(const char* name, const StreamingInfo& info);

    // The current node (null outside the root field).
    TypeTreeIterator GetCurrentNode() const { return m_Current; }
    void SetCurrentByteSize(int32_t size) { m_Current.GetNode().m_ByteSize = size; }
    // ORs flags into the node just begun, before its children inherit them.
    void AddCurrentMetaFlags(uint32_t flags) { m_Current.GetNode().m_MetaFlag |= flags; }

    // One field of any kind.
    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = kFieldNoMeta);

    // The children of a reference field.
    void TransferPPtr(InstanceID& id);
    template <class T>
    void TransferObjectPointer(T*& object, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        BeginField(name, PPtr<T>::GetTypeString(), &object, metaFlags);
        InstanceID id = 0;
        TransferPPtr(id);
        EndField();
    }

private:
    template <class T>
    void TransferPrimitiveField(const T& value, const char* name, uint32_t metaFlags)
    {
        BeginField(name, PrimitiveSerializeTypeName<T>(), &value, metaFlags);
        SetCurrentByteSize(static_cast<int32_t>(sizeof(T)));
        EndField();
    }
    void RecordByteOffset(const TypeTreeIterator& node, const void* data);

    uint32_t m_Flags;
    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    const char* m_PrimaryBase;
    uint64_t m_PrimarySize;
    const char* m_SecondaryBase = nullptr;
    uint64_t m_SecondarySize = 0;
    int32_t m_Counter = 0;
};

template <class T>
void TypeTreeBuildSerializer::Transfer(T& value, const char* name, uint32_t metaFlags)
{
    if constexpr (kIsSerializedPrimitive<T>)
    {
        TransferPrimitiveField(value, name, metaFlags);
    }
    else if constexpr (std::is_same_v<T, CoreString>)
    {
        BeginField(name, "string", &value, metaFlags);
        int32_t length = 0;
        BeginArray("Array", "Array", &length, kFieldHideInEditor);
        char character = 0;
        TransferPrimitiveField(character, "data", kFieldNoMeta);
        EndArray();
        Align();
        EndField();
    }
    else if constexpr (IsSerializedArray<T>::value || IsSerializedMap<T>::value)
    {
        // Elements are described once, from a default element that lies outside the object.
        BeginField(name, GetSerializeTypeName<T>(), &value, metaFlags);
        int32_t size = 0;
        BeginArray("Array", "Array", &size, kFieldNoMeta);
        if constexpr (IsSerializedMap<T>::value)
        {
            std::pair<typename T::key_type, typename T::mapped_type> element{};
            Transfer(element, "data");
        }
        else
        {
            typename T::value_type element{};
            Transfer(element, "data");
        }
        EndArray();
        EndField();
    }
    else if constexpr (IsSerializedPair<T>::value)
    {
        BeginField(name, "pair", &value, metaFlags);
        Transfer(value.first, "first");
        Transfer(value.second, "second");
        EndField();
    }
    else
    {
        BeginField(name, GetSerializeTypeName<T>(), &value, metaFlags);
        if constexpr (GetSerializeVersion<T>() != 1)
            DeclareVersion(GetSerializeVersion<T>());
        SerializeStruct(*this, value);
        EndField();
    }
}

// Builds the tree of an object's current layout into tree (reset first, "TypeTree" label).
void BuildObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags);

// The child of start named by a dotted path ("m_Curve.Array"), or the null iterator.
TypeTreeIterator FindTypeTreeNodeByPath(TypeTreeIterator start, const char* path);

// The bytes of the fixed-size leaves below a node (or the node's own size when it is a leaf; 0 when variable).
int GetFieldDataByteSize(TypeTreeIterator node);

// Walks every node below node in pre-order and does nothing with them.
template <class Visitor>
void VisitTypeTreeNodes(Visitor& visitor, TypeTreeIterator node)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        VisitTypeTreeNodes(visitor, child);
}
