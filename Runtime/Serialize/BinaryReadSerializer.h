// The binary read back end: reads the fields of a class in declaration order from a stream written by the
// same layout; `SwappedBinaryReadSerializer` reads data of the other byte order. Stored data is hostile: every
// count and length is checked against the bytes left before anything is allocated, and a read that leaves
// the object's range, or a refused count, marks the read as failed (HasFailed) besides the cursor's report.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Serialize/SerializeContainers.h"

// Reported when a stored element count cannot fit in the bytes left (the container is left empty).
extern const char* const kSerializedCountTooLargeMessage;
void ReportSerializedCountTooLarge(int64_t count, uint64_t remaining);

template <class Derived, bool kSwap>
class BinaryReadSerializerBase
{
public:
    BinaryReadSerializerBase(uint32_t flags, MemoryLabel label) : m_Flags(flags), m_Label(label) {}

    BlockReadCursor& GetCursor() { return m_Cursor; }
    uint32_t GetFlags() const { return m_Flags; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    static constexpr bool kIsReadingStatic = true;
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kSerializeForFile) != 0; }
    void DeclareVersion(int) {}
    // The binary reader always reads the field it visits.
    bool DidReadLastField() const { return true; }
    // A refused count or a read past the object's range.
    bool HasFailed() const { return m_Failed || m_Cursor.IsOutOfRange(); }
    // A class that refuses what it read (an incompatible version) fails the object's read.
    void MarkReadFailed() { m_Failed = true; }
    uint64_t GetRemainingBytes() const { return m_Cursor.GetRemainingBytes(); }

    void Align() { m_Cursor.Align(); }
    void ReadDirect(void* destination, uint32_t size) { m_Cursor.ReadDirect(destination, size); }

    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        (void)metaFlags;
        TransferByKind(static_cast<Derived&>(*this), value);
    }

    template <class T>
    void TransferPrimitive(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            m_Cursor.Read(byte);
            value = byte != 0;
        }
        else if constexpr (std::is_enum_v<T>)
        {
            std::underlying_type_t<T> raw{};
            TransferPrimitive(raw);
            value = static_cast<T>(raw);
        }
        else
        {
            m_Cursor.Read(value);
            if constexpr (kSwap)
                value = ByteSwapValue(value);
        }
    }

    // Reads a stored count and checks that count elements of at least minimumSize bytes fit in what is left;
    // false (reported, read marked failed) for a negative or oversized count.
    bool ReadCount(int32_t& count, uint32_t minimumSize)
    {
        TransferPrimitive(count);
        const uint64_t remaining = m_Cursor.GetRemainingBytes();
        if (count < 0 || static_cast<uint64_t>(count) * minimumSize > remaining)
        {
            if (!m_Cursor.IsOutOfRange())
                ReportSerializedCountTooLarge(count, remaining);
            if (count > 0)
                m_Cursor.NoteRefusedEnd(m_Cursor.GetPosition() + static_cast<uint64_t>(count) * minimumSize);
            m_Failed = true;
            count = 0;
            return false;
        }
        return true;
    }

    // int32 length, the bytes, Align; consistent with CoreString's converting read (same refusal message).
    void TransferString(CoreString& text)
    {
        int32_t length = 0;
        TransferPrimitive(length);
        if (length < 0 || static_cast<uint64_t>(length) > m_Cursor.GetRemainingBytes())
        {
            if (!m_Cursor.IsOutOfRange())
                CoreStringReportError(kCoreStringSerializedTooLongMessage);
            if (length > 0)
                m_Cursor.NoteRefusedEnd(m_Cursor.GetPosition() + static_cast<uint64_t>(length));
            m_Failed = true;
            text.clear();
            Align();
            return;
        }
        text.resize(static_cast<uint32_t>(length));
        if (length != 0)
            m_Cursor.ReadDirect(text.data(), static_cast<uint32_t>(length));
        Align();
    }

    template <class Container>
    void TransferArray(Container& container)
    {
        typedef typename Container::value_type Element;
        int32_t count = 0;
        if (!ReadCount(count, SerializedMinimumSize<Element>::value))
        {
            container.clear();
            return;
        }
        ResizeContainer(container, static_cast<uint32_t>(count));
        if constexpr (kIsPlainSerializedElement<Element>)
        {
            if (count != 0)
                m_Cursor.ReadDirect(container.data(), static_cast<uint32_t>(count) * sizeof(Element));
            if constexpr (kSwap && sizeof(Element) > 1)
            {
                for (auto& element : container)
                    element = ByteSwapValue(element);
            }
        }
        else
        {
            for (auto& element : container)
                Transfer(element, "data");
        }
    }

    template <class Map>
    void TransferMap(Map& map)
    {
        typedef typename Map::key_type Key;
        typedef typename Map::mapped_type Value;
        map.clear();
        int32_t count = 0;
        if (!ReadCount(count, SerializedMinimumSize<Key>::value + SerializedMinimumSize<Value>::value))
            return;
        for (int32_t i = 0; i < count && !HasFailed(); ++i)
        {
            std::pair<Key, Value> pair{};
            Transfer(pair.first, "first");
            Transfer(pair.second, "second");
            map.insert(std::move(pair));
        }
    }

    void TransferPPtr(InstanceID& id)
    {
        SerializedPPtr pptr;
        TransferPrimitive(pptr.m_FileID);
        TransferPrimitive(pptr.m_PathID);
        if (NeedsInstanceIDRemapping())
            SerializedPPtrToInstanceID(pptr, id);
        else
            id = pptr.m_FileID;
    }
    // A field holding an object pointer: resolved by id, kept only when the object is of the field's class.
    template <class T>
    void TransferObjectPointer(T*& object, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        (void)metaFlags;
        InstanceID id = 0;
        TransferPPtr(id);
        Object* resolved = DereferenceInstanceID(id, (m_Flags & kSerializeLoadThroughManager) != 0);
        object = resolved != nullptr && resolved->IsDerivedFrom(T::GetClassType()) ? static_cast<T*>(resolved)
                                                                                   : nullptr;
    }

    void SerializeTypelessSize(int32_t& size, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        (void)metaFlags;
        if (!ReadCount(size, 1))
            size = 0;
    }
    // Reads size bytes into data, or skips them when data is null; then aligns. The caller sizes data from
    // the count that SerializeTypelessSize accepted.
    void SerializeTypelessBytes(int32_t size, void* data, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)metaFlags;
        if (size > 0)
        {
            if (data != nullptr)
                m_Cursor.ReadDirect(data, static_cast<uint32_t>(size));
            else
                m_Cursor.Skip(static_cast<uint32_t>(size));
        }
        Align();
    }
    void SerializeStreamingInfo(const char* name, StreamingInfo& info)
    {
        (void)name;
        TransferPrimitive(info.offset);
        TransferPrimitive(info.size);
        TransferString(info.path);
    }

private:
    template <class Container>
    static void ResizeContainer(Container& container, uint32_t count)
    {
        if constexpr (requires { container.resize_initialized(count, true); })
            container.resize_initialized(count, true);
        else
            container.resize(count);
    }

protected:
    uint32_t m_Flags;
    MemoryLabel m_Label;
    bool m_Failed = false;
    BlockReadCursor m_Cursor;
};

class BinaryReadSerializer : public BinaryReadSerializerBase<BinaryReadSerializer, false>
{
public:
    using BinaryReadSerializerBase::BinaryReadSerializerBase;
};

class SwappedBinaryReadSerializer : public BinaryReadSerializerBase<SwappedBinaryReadSerializer, true>
{
public:
    using BinaryReadSerializerBase::BinaryReadSerializerBase;
};

// A class translation unit written against the binary pair implements every back end's field visit
// (TOLVO_IMPLEMENT_OBJECT_CLASS), so including a binary back end brings them all.
#include "Runtime/Serialize/SerializeBackends.h"
