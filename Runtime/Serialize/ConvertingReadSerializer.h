// The converting read back end: reads an object whose stored layout differs from its class's current one by
// walking the stored type tree beside the class's `Serialize`. Fields are found by name among the stored
// children (in order first, then from the start and under registered former names), stored fields nobody
// asks for are skipped by their stored size, and a primitive stored under another type goes through a type
// converter. Stored data is hostile: element counts are bounded by the bytes left, skipping never loops
// without progress or past the object's range, and malformed stored arrays end the read as failed.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Loading/BlockReadCursor.h"
#include "Runtime/Serialize/ConvertingReadPlan.h"
#include "Runtime/Serialize/SerializeTypeName.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTree.h"

// Reported when the stored root's name is not the one the reader asks for; reading goes on.
extern const char* const kConvertingReadRootNameMessage; // "name != m_OldBaseType.Name()"

struct StoredFieldEntry
{
    TypeTreeIterator storedNode;
    const char* requestedType;
    uint64_t dataPosition;
    int32_t declaredVersion;
    uint64_t nextChildPosition;
    TypeTreeIterator nextChild;
    // The read plan's place for the lookups inside this field: how many were made, and the last one (a
    // request repeated at once, as for each element of an array, takes the same answer).
    uint32_t lookupOrdinal;
    const ConvertingReadPlan::Lookup* lastLookup;
    // The earliest stored child from which a scan of this field's children has already walked on to the last
    // one without failing (-1: none). Every child sits at the one position that skipping from the first child
    // gives, so a later walk from that child or one after it reads nothing new and cannot fail: it is left out.
    int32_t walkedToEndFrom;
};

struct ArrayPositionEntry
{
    int32_t elementIndex;
    uint64_t cachedPosition;
    int32_t cachedIndex;
};

class ConvertingReadSerializer
{
public:
    // BeginField results.
    enum : int
    {
        kNotStored = 0,
        kReadBySerialize = 1,
        kReadRaw = 2,
        kConvert = -1
    };

    // The converter handed to string code: the function (or null) and the BeginField result it came with.
    struct Converter
    {
        TypeConverter function = nullptr;
        int fieldResult = 0;
    };

    ConvertingReadSerializer();
    // A reader over the current field of another reader (same flags, label and cache); its cursor is started.
    explicit ConvertingReadSerializer(ConvertingReadSerializer& outer);
    ~ConvertingReadSerializer();
    ConvertingReadSerializer(const ConvertingReadSerializer&) = delete;
    ConvertingReadSerializer& operator=(const ConvertingReadSerializer&) = delete;

    // Sets the stored root, the object's range and the options; the caller starts the returned cursor on the
    // cache at start for size bytes.
    BlockReadCursor& Start(TypeTreeIterator storedRoot, uint64_t start, uint64_t size, uint32_t flags,
                           MemoryLabel label);
    BlockReadCursor& GetCursor() { return m_Cursor; }

    static constexpr bool kIsReadingStatic = true;
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kSerializeForFile) != 0; }
    bool IsSwapped() const { return (m_Flags & kSerializeSwapEndianness) != 0; }
    // A refused count, a malformed stored tree or a read outside the object's range.
    bool HasFailed() const { return m_Failed || m_Cursor.IsOutOfRange(); }
    // A class that refuses what it read (an incompatible version) fails the object's read.
    void MarkReadFailed() { m_Failed = true; }

    int BeginField(const char* name, const char* typeName, TypeConverter* converterOut, bool ignoreTypeMismatch);
    int BeginField(const char* name, const char* typeName, Converter* converterOut, bool ignoreTypeMismatch);
    void EndField()
    {
        if (!m_Fields.empty())
            m_Fields.pop_back();
        m_DidReadLastField = true;
    }
    bool DidReadLastField() const { return m_DidReadLastField; }
    bool BeginArray(const char* name, const char* typeName, int32_t& size);
    // The string code's form: the size as an unsigned count.
    bool BeginArray(const char* name, const char* typeName, uint32_t* size);
    void EndArray();
    void DeclareVersion(int version);
    bool StoredVersionIsCurrent() const;
    bool StoredVersionEquals(int version) const;
    bool StoredVersionAtMost(int version) const;
    void SetCurrentTypeName(const char* typeName);
    void Align() {}

    void SerializeTypelessSize(int32_t& size, const char* name, uint32_t metaFlags = kFieldNoMeta);
    void SerializeTypelessBytes(int32_t size, void* data, uint32_t metaFlags = kFieldNoMeta);
    bool SerializeStreamingInfo(const char* name, StreamingInfo& info);

    // Advances position over one stored field; false for a malformed stored array.
    bool SkipStoredField(const TypeTreeIterator& node, uint64_t& position);

    // The top entry (the field being read) and the bytes of the object after its next stored child.
    const StoredFieldEntry& GetTopEntry() const { return m_Fields.back(); }
    uint64_t GetRemainingBytes() const;
    // Reads size stored bytes at a stream position (zeros and false outside the object's range).
    bool ReadBytesAt(uint64_t position, void* destination, uint32_t size)
    {
        // Inside the object and the locked block: a copy. Anything else seeks, and reports what is corrupt.
        if (position >= m_Start && position <= RangeEnd() && RangeEnd() - position >= size &&
            m_Cursor.ReadInLockedBlock(position, destination, size))
            return true;
        return ReadBytesAtSlow(position, destination, size);
    }
    // Reads a stored value of sizeof(T) bytes at the top entry's position, byte-swapped under 0x200.
    template <class T>
    T ReadStoredValue()
    {
        T value{};
        ReadBytesAt(GetTopEntry().dataPosition, &value, sizeof(T));
        return IsSwapped() ? ByteSwapValue(value) : value;
    }
    // The string code's element reads: raw bytes at the top entry, or one element through its converter.
    bool ReadDirect(void* destination, size_t size);
    bool ReadElement(char* destination, const Converter& converter);

    // One field of any kind.
    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = kFieldNoMeta);
    // The children of an open reference field, mapped as the binary reader maps them.
    void TransferPPtr(InstanceID& id);
    template <class T>
    void TransferObjectPointer(T*& object, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)metaFlags;
        TypeConverter converter = nullptr;
        if (BeginField(name, PPtr<T>::GetTypeString(), &converter, true) == kNotStored)
            return;
        InstanceID id = 0;
        TransferPPtr(id);
        EndField();
        Object* resolved = DereferenceInstanceID(id, (m_Flags & kSerializeLoadThroughManager) != 0);
        object = resolved != nullptr && resolved->IsDerivedFrom(T::GetClassType()) ? static_cast<T*>(resolved)
                                                                                   : nullptr;
    }

private:
    template <class T>
    void ReadPrimitiveOpenField(int result, TypeConverter converter, T& value);
    // Reads a value whose field is open (the top entry), given BeginField's result and converter.
    template <class T>
    void ReadOpenField(T& value, int result, TypeConverter converter);
    template <class Container>
    bool ReadOpenArray(Container& container);
    // Reads an open composite field whose stored layout equals the requested type's own (including the type
    // names and versions) with the binary reader of the file's byte order, as whole objects of an equal layout
    // are read; false when the layouts differ or the field cannot be read that way. Defined with the back
    // ends (SerializeBackends.h), which it uses.
    template <class T>
    bool ReadByEqualLayout(T& value);
    template <class Reader, class T>
    bool ReadWithBinaryReader(T& value, const char* name, uint64_t position, uint64_t size);
    // Whether the four bytes at the top entry, taken as an element count, lie inside the object and count no
    // more elements than bytes follow them in the object and the source. Reads nothing outside the object.
    bool StoredCountFitsAtTop();
    bool MatchesStoredName(const char* storedName, const char* name, const char* requestedParentType);
    // Finds the stored field a lookup means by comparing names, as the plan records it.
    ConvertingReadPlan::Lookup ResolveLookup(int32_t parent, int32_t startChild, const char* name,
                                             const char* typeName, const char* parentTypeName,
                                             bool ignoreTypeMismatch);
    bool SkipStoredNode(const ConvertingReadPlan& plan, int32_t node, uint64_t& position);
    // SkipStoredNode with a node of one fixed size stepped over in place, as most skipped nodes are.
    bool SkipStoredNodeQuick(const ConvertingReadPlan& plan, int32_t node, uint64_t& position);
    bool SkipVariableNode(const ConvertingReadPlan& plan, const ConvertingReadPlan::Node& n, uint64_t& position);
    void LocateArrayElement(int32_t element, uint64_t& position);
    StoredFieldEntry MakeEntry(int32_t node, const char* typeName, uint64_t position) const;
    void MarkFailed() { m_Failed = true; }
    bool ReadBytesAtSlow(uint64_t position, void* destination, uint32_t size);
    uint64_t RangeEnd() const { return m_Start + m_Size; }

    uint32_t m_Flags = 0;
    MemoryLabel m_Label = kMemDefault;
    BlockReadCursor m_Cursor;
    uint64_t m_Start = 0;
    uint64_t m_Size = 0;
    TypeTreeIterator m_StoredRoot;
    // The stored tree's plan and the registries' generation it is used under.
    ConvertingReadPlan* m_Plan = nullptr;
    uint32_t m_RegistriesGeneration = 0;
    // Both stacks start in the reader's own storage (64 entries each) and move to "TempAlloc" memory only
    // when a layout nests deeper, so a reader costs no allocation.
    static constexpr uint32_t kInlineStackCapacity = 64;
    // Raw storage: the stacks construct their entries as they push them.
    alignas(StoredFieldEntry) unsigned char m_FieldStorage[sizeof(StoredFieldEntry) * kInlineStackCapacity];
    alignas(ArrayPositionEntry) unsigned char m_ArrayStorage[sizeof(ArrayPositionEntry) * kInlineStackCapacity];
    dynamic_array<StoredFieldEntry> m_Fields;
    dynamic_array<ArrayPositionEntry> m_Arrays;
    bool m_DidReadLastField = false;
    bool m_Failed = false;
    // Where skipping a variable-size stored field from a position ended, for the fields the scans pass more
    // than once in one object (a lookup out of stored order walks on to the end first). Skipping is decided
    // by the stored bytes alone, so an answer stays right for the whole read.
    struct SkippedField
    {
        int32_t node;
        uint64_t from;
        uint64_t to;
    };
    static constexpr uint32_t kSkippedFieldSlots = 16;
    SkippedField m_Skipped[kSkippedFieldSlots];
};

// ---------------------------------------------------------------------------------------------------------------

template <class T>
void ConvertingReadSerializer::ReadPrimitiveOpenField(int result, TypeConverter converter, T& value)
{
    if (result == kConvert)
    {
        if (converter != nullptr)
            converter(&value, *this);
        return;
    }
    if constexpr (std::is_same_v<T, bool>)
        value = ReadStoredValue<uint8_t>() != 0;
    else if constexpr (std::is_enum_v<T>)
        value = static_cast<T>(ReadStoredValue<std::underlying_type_t<T>>());
    else
        value = ReadStoredValue<T>();
}

template <class T>
void ConvertingReadSerializer::ReadOpenField(T& value, int result, TypeConverter converter)
{
    if constexpr (kIsSerializedPrimitive<T>)
    {
        ReadPrimitiveOpenField(result, converter, value);
    }
    else if (result == kConvert)
    {
        if (converter != nullptr)
            converter(&value, *this);
    }
    else if constexpr (std::is_same_v<T, CoreString>)
    {
        // A stored string of the string's own layout reads as the binary reader reads it; any other stored
        // form, and a count its bytes cannot hold (refused and reported as every converted count is), goes
        // element by element.
        if (!StoredCountFitsAtTop() || !ReadByEqualLayout(value))
            value.TransferConvertingRead(*this);
    }
    else if (ReadByEqualLayout(value))
    {
    }
    else if constexpr (IsSerializedArray<T>::value)
    {
        ReadOpenArray(value);
    }
    else if constexpr (IsSerializedMap<T>::value)
    {
        // Read as an array of pairs, then inserted in stored order.
        dynamic_array<std::pair<typename T::key_type, typename T::mapped_type>> pairs(kMemTempAlloc);
        if (ReadOpenArray(pairs))
        {
            value.clear();
            for (auto& pair : pairs)
                value.insert(std::move(pair));
        }
    }
    else if constexpr (IsSerializedPair<T>::value)
    {
        Transfer(value.first, "first");
        Transfer(value.second, "second");
    }
    else
    {
        if constexpr (GetSerializeVersion<T>() != 1)
            DeclareVersion(GetSerializeVersion<T>());
        SerializeStruct(*this, value);
    }
}

// The array steps: the element count, then either every element at first + i * size (stored elements of one
// fixed size without alignment) or each element located by BeginField.
template <class Container>
bool ConvertingReadSerializer::ReadOpenArray(Container& container)
{
    typedef typename Container::value_type Element;
    constexpr bool kPrimitiveElement = kIsSerializedPrimitive<Element>;
    int32_t size = static_cast<int32_t>(container.size());
    if (!BeginArray("Array", "Array", size))
        return false;
    if constexpr (requires { container.resize_initialized(0u, true); })
        container.resize_initialized(static_cast<uint32_t>(size), true);
    else
        container.resize(static_cast<size_t>(size));
    if (size == 0)
    {
        EndArray();
        return true;
    }
    const char* elementType = GetSerializeTypeName<Element>();
    TypeConverter converter = nullptr;
    const int probe = BeginField("data", elementType, &converter, !kPrimitiveElement);
    m_Arrays.back().elementIndex = 0;
    if (probe == kReadRaw)
    {
        const StoredFieldEntry& entry = m_Fields.back();
        const uint64_t first = entry.dataPosition;
        const uint64_t elementSize = static_cast<uint64_t>(entry.storedNode.GetNode().m_ByteSize);
        const TypeTreeIterator firstChild = entry.storedNode.FirstChild();
        bool done = false;
        if constexpr (kPrimitiveElement && !std::is_same_v<Element, bool> && !std::is_enum_v<Element>)
        {
            // Stored elements of the requested type: one block read, then the byte order.
            if (elementSize == sizeof(Element))
            {
                // The count was bounded at one stored byte per element: the run of wider elements is sized in
                // 64 bits, so a count past 4 GiB of data is refused instead of read as its low 32 bits.
                const uint64_t bytes = static_cast<uint64_t>(sizeof(Element)) * container.size();
                if (bytes > 0xFFFFFFFFu)
                {
                    m_Cursor.CheckRange(first, bytes);
                    MarkFailed();
                }
                else
                {
                    ReadBytesAt(first, container.data(), static_cast<uint32_t>(bytes));
                }
                if constexpr (sizeof(Element) > 1)
                {
                    if (IsSwapped())
                    {
                        for (auto& element : container)
                            element = ByteSwapValue(element);
                    }
                }
                done = true;
            }
        }
        if (!done)
        {
            uint64_t index = 0;
            for (auto& element : container)
            {
                StoredFieldEntry& top = m_Fields.back();
                top.dataPosition = first + index * elementSize;
                top.nextChildPosition = top.dataPosition;
                top.nextChild = firstChild;
                top.lookupOrdinal = 0;
                top.lastLookup = nullptr;
                top.walkedToEndFrom = -1;
                ++m_Arrays.back().elementIndex;
                ++index;
                ReadOpenField(element, kReadRaw, nullptr);
            }
        }
        EndField();
    }
    else
    {
        if (probe != kNotStored)
            EndField();
        for (auto& element : container)
        {
            if (HasFailed())
                break;
            const int result = BeginField("data", elementType, &converter, !kPrimitiveElement);
            if (result == kNotStored)
                continue;
            ReadOpenField(element, result, converter);
            EndField();
        }
    }
    EndArray();
    return true;
}

template <class T>
void ConvertingReadSerializer::Transfer(T& value, const char* name, uint32_t metaFlags)
{
    (void)metaFlags;
    TypeConverter converter = nullptr;
    // Primitives convert a different stored type; composite fields read whatever their stored type name.
    const int result = BeginField(name, GetSerializeTypeName<T>(), &converter, !kIsSerializedPrimitive<T>);
    if (result == kNotStored)
        return;
    ReadOpenField(value, result, converter);
    EndField();
}

// The equal-layout reads use the binary back ends, which include this header.
#include "Runtime/Serialize/SerializeBackends.h"
