// Every serialization back end, for the translation units that implement a class's per-back-end field visits
// (TOLVO_IMPLEMENT_OBJECT_CLASS), and the root field ("Base" of the class name) that the type-tree and
// converting back ends put around an object's fields.
#pragma once

#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

extern const char* const kObjectRootFieldName; // "Base"

template <class T>
void SerializeObjectRoot(T& object, TypeTreeBuildSerializer& serializer)
{
    serializer.BeginField(kObjectRootFieldName, object.GetType()->GetName(), &object, kFieldNoMeta);
    object.Serialize(serializer);
    serializer.EndField();
}

template <class T>
void SerializeObjectRoot(T& object, ConvertingReadSerializer& serializer)
{
    TypeConverter converter = nullptr;
    const int result = serializer.BeginField(kObjectRootFieldName, object.GetType()->GetName(), &converter, true);
    if (result == ConvertingReadSerializer::kNotStored)
        return;
    if (result == ConvertingReadSerializer::kConvert)
    {
        if (converter != nullptr)
            converter(&object, serializer);
    }
    else
    {
        object.Serialize(serializer);
    }
    serializer.EndField();
}

// ---------------------------------------------------------------------------------------------------------------
// The converting reader's reads of fields whose stored layout equals the requested type's own.

bool TypeTreeHasNodeOfType(const TypeTree& tree, const char* typeName);

template <class Serializer, class T>
concept VisitableBySerializer = requires(Serializer& serializer, T& value) { value.Serialize(serializer); } ||
                                requires(Serializer& serializer, T& value) { value.Transfer(serializer); };

// Whether every part of T can be visited by the tree builder and both binary readers (some types, tests'
// among them, serialize only through the converting reader).
template <class T>
constexpr bool IsReadableByBinaryBackEnds()
{
    if constexpr (kIsSerializedPrimitive<T> || std::is_same_v<T, CoreString>)
        return true;
    else if constexpr (IsSerializedArray<T>::value)
        return IsReadableByBinaryBackEnds<typename T::value_type>();
    else if constexpr (IsSerializedMap<T>::value)
        return IsReadableByBinaryBackEnds<std::remove_const_t<typename T::key_type>>() &&
               IsReadableByBinaryBackEnds<typename T::mapped_type>();
    else if constexpr (IsSerializedPair<T>::value)
        return IsReadableByBinaryBackEnds<std::remove_const_t<typename T::first_type>>() &&
               IsReadableByBinaryBackEnds<typename T::second_type>();
    else
        return VisitableBySerializer<TypeTreeBuildSerializer, T> && VisitableBySerializer<BinaryReadSerializer, T> &&
               VisitableBySerializer<SwappedBinaryReadSerializer, T>;
}

template <class Reader, class T>
bool ConvertingReadSerializer::ReadWithBinaryReader(T& value, const char* name, uint64_t position, uint64_t size)
{
    Reader reader(m_Flags, m_Label);
    // The field lies in the object this reader's cursor holds, usually in its locked block: shared, not relocked.
    reader.GetCursor().BeginWithin(m_Cursor, static_cast<uint32_t>(position), static_cast<uint32_t>(size));
    reader.Transfer(value, name);
    const uint32_t end = reader.GetCursor().End();
    if (reader.HasFailed())
    {
        MarkFailed();
        return true;
    }
    // The cursor is left after the field, where reading it field by field leaves it.
    m_Cursor.SeekTo(end);
    return true;
}

template <class T>
bool ConvertingReadSerializer::ReadByEqualLayout(T& value)
{
    if constexpr (!std::is_default_constructible_v<T> || !IsReadableByBinaryBackEnds<T>())
    {
        (void)value;
        return false;
    }
    else
    {
        const StoredFieldEntry& top = GetTopEntry();
        const int32_t node = top.storedNode.GetIndex();
        // One address per requested type.
        static const char s_TypeKey = 0;
        int equal = m_Plan->FindLayoutCheck(node, &s_TypeKey, m_Flags);
        if (equal < 0)
        {
            T probe{};
            TypeTree own(kMemTempAlloc);
            TypeTreeBuildSerializer builder(own, (m_Flags & ~kSerializeSwapEndianness) | kSerializeBuildTypeTreeOnly,
                                            &probe, static_cast<int>(sizeof(T)));
            builder.Transfer(probe, m_Plan->GetNode(node).name);
            // Alignment after the field is its parent's part (the enclosing code aligns), not the field's.
            TypeTreeNode& ownRoot = own.GetNodes()[0];
            ownRoot.m_MetaFlag = (ownRoot.m_MetaFlag & ~static_cast<uint32_t>(kFieldAlignBytes)) |
                                 (m_Plan->GetNode(node).metaFlag & kFieldAlignBytes);
            // Side-file references read through the file's resource images, which only whole objects have.
            equal = TypeTreeLayoutsEqual(top.storedNode, own.Root()) && !TypeTreeHasNodeOfType(own, "StreamingInfo")
                        ? 1
                        : 0;
            m_Plan->RecordLayoutCheck(node, &s_TypeKey, m_Flags, equal != 0);
        }
        const uint64_t position = top.dataPosition;
        if (equal == 0 || m_Cursor.IsOutOfRange() || position < m_Start || position > RangeEnd() ||
            RangeEnd() - position > 0xFFFFFFFFu)
            return false;
        const char* name = m_Plan->GetNode(node).name;
        if (IsSwapped())
            return ReadWithBinaryReader<SwappedBinaryReadSerializer>(value, name, position, RangeEnd() - position);
        return ReadWithBinaryReader<BinaryReadSerializer>(value, name, position, RangeEnd() - position);
    }
}
