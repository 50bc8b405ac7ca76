// The binary write back end: the field visits of a class's `Serialize` become a flat byte stream with no
// names, types or framing beyond element counts; `SwappedBinaryWriteSerializer` writes every multi-byte value
// in the other byte order. Values are written field by field, never as in-memory records.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Loading/BlockWriteCursor.h"
#include "Runtime/Serialize/SerializeContainers.h"

template <class Derived, bool kSwap>
class BinaryWriteSerializerBase
{
public:
    explicit BinaryWriteSerializerBase(uint32_t flags) : m_Flags(flags) {}

    BlockWriteCursor& GetCursor() { return m_Cursor; }
    uint32_t GetFlags() const { return m_Flags; }
    static constexpr bool kIsReadingStatic = false;
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kSerializeForFile) != 0; }
    void DeclareVersion(int) {}
    bool DidReadLastField() const { return true; }

    void Align() { m_Cursor.Align(); }

    // One field of any kind.
    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        (void)metaFlags;
        TransferByKind(static_cast<Derived&>(*this), value);
    }

    template <class T>
    void TransferPrimitive(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            const uint8_t byte = value ? 1 : 0;
            m_Cursor.Write(byte);
        }
        else if constexpr (std::is_enum_v<T>)
        {
            TransferPrimitive(static_cast<std::underlying_type_t<T>>(value));
        }
        else if constexpr (kSwap)
            m_Cursor.Write(ByteSwapValue(value));
        else
            m_Cursor.Write(value);
    }

    // int32 byte length, the bytes, then Align.
    void TransferString(const CoreString& text)
    {
        TransferPrimitive(static_cast<int32_t>(text.size()));
        m_Cursor.Write(text.data(), text.size());
        Align();
    }

    // int32 element count, then each element; the class calls Align after the array when its format does.
    template <class Container>
    void TransferArray(Container& container)
    {
        TransferPrimitive(static_cast<int32_t>(container.size()));
        for (auto& element : container)
            Transfer(element, "data");
    }

    template <class Map>
    void TransferMap(Map& map)
    {
        TransferPrimitive(static_cast<int32_t>(map.size()));
        for (auto& pair : map)
        {
            auto key = pair.first;
            Transfer(key, "first");
            Transfer(pair.second, "second");
        }
    }

    // A reference: with kSerializeForFile the file reference of the object, else the id and eight zeros.
    void TransferPPtr(InstanceID& id)
    {
        SerializedPPtr pptr;
        if (NeedsInstanceIDRemapping())
            InstanceIDToSerializedPPtr(id, pptr);
        else
            pptr.m_FileID = id;
        TransferPrimitive(pptr.m_FileID);
        TransferPrimitive(pptr.m_PathID);
    }
    template <class T>
    void TransferObjectPointer(T*& object, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        (void)metaFlags;
        InstanceID id = object != nullptr ? object->GetInstanceID() : 0;
        TransferPPtr(id);
    }

    void SerializeTypelessSize(const int32_t& size, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        (void)metaFlags;
        TransferPrimitive(size);
    }
    void SerializeTypelessBytes(int32_t size, const void* data, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)metaFlags;
        if (size > 0)
            m_Cursor.Write(data, static_cast<uint32_t>(size));
        Align();
    }
    void SerializeStreamingInfo(const char* name, const StreamingInfo& info)
    {
        (void)name;
        TransferPrimitive(info.offset);
        TransferPrimitive(info.size);
        TransferString(info.path);
    }

protected:
    uint32_t m_Flags;
    BlockWriteCursor m_Cursor;
};

class BinaryWriteSerializer : public BinaryWriteSerializerBase<BinaryWriteSerializer, false>
{
public:
    using BinaryWriteSerializerBase::BinaryWriteSerializerBase;
};

class SwappedBinaryWriteSerializer : public BinaryWriteSerializerBase<SwappedBinaryWriteSerializer, true>
{
public:
    using BinaryWriteSerializerBase::BinaryWriteSerializerBase;
};

// A class translation unit written against the binary pair implements every back end's field visit
// (TOLVO_IMPLEMENT_OBJECT_CLASS), so including a binary back end brings them all.
#include "Runtime/Serialize/SerializeBackends.h"
