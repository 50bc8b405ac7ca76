// The converting read back end: field lookup by name in the stored tree, skipping of stored fields, array
// element location and the reads of stored values.
#include "Runtime/Serialize/ConvertingReadSerializer.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"
#include "Runtime/Strings/CommonStringPool.h"

const char* const kConvertingReadRootNameMessage = "name != m_OldBaseType.Name()";

namespace
{
constexpr uint32_t kAlignFlags = kFieldAlignBytes | kFieldAnyChildUsesAlignBytes;

// Names in the common block compare by address; any other name by text.
bool NamesEqual(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a[0] != b[0])
        return false;
    if (IsCommonStringStart(a) && IsCommonStringStart(b))
        return false;
    return std::strcmp(a, b) == 0;
}

bool HasFixedStoredSize(const TypeTreeNode& node)
{
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & kAlignFlags) == 0;
}
} // namespace

ConvertingReadSerializer::ConvertingReadSerializer()
    : m_Fields(m_FieldStorage, kInlineStackCapacity, kMemTempAlloc),
      m_Arrays(m_ArrayStorage, kInlineStackCapacity, kMemTempAlloc)
{
    m_Fields.resize_uninitialized(0);
    m_Arrays.resize_uninitialized(0);
}

ConvertingReadSerializer::ConvertingReadSerializer(ConvertingReadSerializer& outer) : ConvertingReadSerializer()
{
    const StoredFieldEntry& top = outer.GetTopEntry();
    const uint64_t distance = top.dataPosition - outer.m_Start;
    const uint64_t size = outer.m_Size > distance ? outer.m_Size - distance : 0;
    Start(top.storedNode, top.dataPosition, size, outer.m_Flags, outer.m_Label);
    m_Cursor.Begin(outer.m_Cursor.GetCache(), static_cast<uint32_t>(top.dataPosition), static_cast<uint32_t>(size));
}

ConvertingReadSerializer::~ConvertingReadSerializer() = default;

BlockReadCursor& ConvertingReadSerializer::Start(TypeTreeIterator storedRoot, uint64_t start, uint64_t size,
                                                 uint32_t flags, MemoryLabel label)
{
    m_StoredRoot = storedRoot;
    m_Start = start;
    m_Size = size;
    m_Flags = flags;
    m_Label = label;
    return m_Cursor;
}

uint64_t ConvertingReadSerializer::GetRemainingBytes() const
{
    if (m_Fields.empty() || m_Cursor.IsOutOfRange())
        return 0;
    const uint64_t position = m_Fields.back().nextChildPosition;
    return position < RangeEnd() ? RangeEnd() - position : 0;
}

bool ConvertingReadSerializer::ReadBytesAt(uint64_t position, void* destination, uint32_t size)
{
    if (!m_Cursor.IsOutOfRange() && (position < m_Start || position > RangeEnd() || RangeEnd() - position < size))
        m_Cursor.CheckRange(position, size); // reports the corrupt source once and marks the cursor
    if (m_Cursor.IsOutOfRange())
    {
        std::memset(destination, 0, size);
        return false;
    }
    m_Cursor.SeekTo(static_cast<uint32_t>(position));
    m_Cursor.ReadDirect(destination, size);
    return !m_Cursor.IsOutOfRange();
}

bool ConvertingReadSerializer::ReadDirect(void* destination, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return false;
    return ReadBytesAt(GetTopEntry().dataPosition, destination, static_cast<uint32_t>(size));
}

bool ConvertingReadSerializer::ReadElement(char* destination, const Converter& converter)
{
    if (converter.fieldResult == kConvert)
    {
        if (converter.function != nullptr)
            converter.function(destination, *this);
        return !HasFailed();
    }
    return ReadBytesAt(GetTopEntry().dataPosition, destination, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Skipping

bool ConvertingReadSerializer::SkipStoredField(const TypeTreeIterator& node, uint64_t& position)
{
    const TypeTreeNode& n = node.GetNode();
    if (n.m_ByteSize < 0 || (n.m_MetaFlag & kFieldAnyChildUsesAlignBytes) != 0)
    {
        if (n.m_IsArray != 0)
        {
            int32_t count = 0;
            ReadBytesAt(position, &count, 4);
            if (IsSwapped())
                count = ByteSwapValue(count);
            position += 4;
            const TypeTreeIterator size = node.FirstChild();
            const TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
            if (element.IsNull() || count < 0)
            {
                // A stored array without its element node, or a negative count: nothing further is readable.
                MarkFailed();
                position = RangeEnd() + 1;
                return false;
            }
            const TypeTreeNode& e = element.GetNode();
            if (HasFixedStoredSize(e))
            {
                position += static_cast<uint64_t>(count) * static_cast<uint64_t>(e.m_ByteSize);
            }
            else
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    const uint64_t before = position;
                    if (!SkipStoredField(element, position))
                        return false;
                    // An element that takes no bytes takes none each time; one past the range ends the data.
                    if (position == before || position > RangeEnd())
                        break;
                }
            }
        }
        else
        {
            for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            {
                if (!SkipStoredField(child, position))
                    return false;
                if (position > RangeEnd())
                    break;
            }
        }
    }
    else
    {
        position += static_cast<uint64_t>(n.m_ByteSize);
    }
    if ((n.m_MetaFlag & kFieldAlignBytes) != 0)
        position = (position + 3) & ~static_cast<uint64_t>(3);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Fields

bool ConvertingReadSerializer::MatchesStoredName(const TypeTreeIterator& stored, const char* name,
                                                 const char* requestedParentType)
{
    const char* storedName = stored.Name();
    if (NamesEqual(storedName, name))
        return true;
    const SerializedFieldRenames::OldNames* oldNames = FindSerializedFieldRenames(requestedParentType, name);
    return oldNames != nullptr && oldNames->find(storedName) != oldNames->end();
}

void ConvertingReadSerializer::LocateArrayElement(const TypeTreeIterator& element, uint64_t& position)
{
    ArrayPositionEntry& array = m_Arrays.back();
    const int32_t index = array.elementIndex;
    const TypeTreeNode& e = element.GetNode();
    if (HasFixedStoredSize(e))
    {
        position += static_cast<uint64_t>(index) * static_cast<uint64_t>(e.m_ByteSize);
    }
    else
    {
        uint64_t at = position;
        int32_t from = 0;
        if (index >= array.cachedIndex && array.cachedIndex != 0x7fffffff)
        {
            at = array.cachedPosition;
            from = array.cachedIndex;
        }
        for (int32_t i = from; i < index; ++i)
        {
            if (!SkipStoredField(element, at) || at > RangeEnd())
                break;
        }
        array.cachedIndex = index;
        array.cachedPosition = at;
        position = at;
    }
    ++array.elementIndex;
}

int ConvertingReadSerializer::BeginField(const char* name, const char* typeName, Converter* converterOut,
                                         bool ignoreTypeMismatch)
{
    TypeConverter function = nullptr;
    const int result = BeginField(name, typeName, &function, ignoreTypeMismatch);
    if (converterOut != nullptr)
    {
        converterOut->function = function;
        converterOut->fieldResult = result;
    }
    return result;
}

int ConvertingReadSerializer::BeginField(const char* name, const char* typeName, TypeConverter* converterOut,
                                         bool ignoreTypeMismatch)
{
    if (converterOut != nullptr)
        *converterOut = nullptr;
    m_DidReadLastField = false;

    if (m_Fields.empty())
    {
        if (!NamesEqual(m_StoredRoot.Name(), name))
            ErrorString(kConvertingReadRootNameMessage);
        m_Fields.push_back(
            StoredFieldEntry{m_StoredRoot, typeName, m_Start, 1, m_Start, m_StoredRoot.FirstChild()});
        return kReadBySerialize;
    }

    StoredFieldEntry& parent = m_Fields.back();
    TypeTreeIterator match;
    uint64_t position = parent.nextChildPosition;
    // Fast scan: on from the last match, the usual case of fields read in stored order.
    for (TypeTreeIterator child = parent.nextChild; !child.IsNull(); child = child.NextSibling())
    {
        if (NamesEqual(child.Name(), name))
        {
            match = child;
            break;
        }
        if (!SkipStoredField(child, position))
            return kNotStored;
    }
    // Slow scan: from the first child, also under the field's former names.
    if (match.IsNull())
    {
        position = parent.dataPosition;
        for (TypeTreeIterator child = parent.storedNode.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (MatchesStoredName(child, name, parent.requestedType))
            {
                match = child;
                break;
            }
            if (!SkipStoredField(child, position))
                return kNotStored;
        }
        if (match.IsNull())
            return kNotStored;
    }
    parent.nextChild = match;
    parent.nextChildPosition = position;

    if (parent.storedNode.GetNode().m_IsArray != 0 && match.GetIndex() != parent.storedNode.GetIndex() + 1 &&
        !m_Arrays.empty())
        LocateArrayElement(match, position);

    m_Fields.push_back(StoredFieldEntry{match, typeName, position, 1, position, match.FirstChild()});

    if (!ignoreTypeMismatch && !NamesEqual(typeName, match.Type()))
    {
        if (converterOut != nullptr)
            *converterOut = FindTypeConverter(match.Type(), typeName);
        return kConvert;
    }
    return HasFixedStoredSize(match.GetNode()) ? kReadRaw : kReadBySerialize;
}

void ConvertingReadSerializer::EndField()
{
    if (!m_Fields.empty())
        m_Fields.pop_back();
    m_DidReadLastField = true;
}

bool ConvertingReadSerializer::BeginArray(const char* name, const char* typeName, int32_t& size)
{
    if (BeginField(name, typeName, static_cast<TypeConverter*>(nullptr), false) == kNotStored)
        return false;
    TypeConverter converter = nullptr;
    const int result = BeginField("size", "int", &converter, false);
    if (result != kNotStored)
    {
        if (result == kConvert)
        {
            if (converter != nullptr)
                converter(&size, *this);
        }
        else
        {
            size = ReadStoredValue<int32_t>();
        }
        const StoredFieldEntry sizeEntry = m_Fields.back();
        EndField();
        // The elements follow the count: the next search starts after it.
        uint64_t after = sizeEntry.dataPosition;
        SkipStoredField(sizeEntry.storedNode, after);
        StoredFieldEntry& array = m_Fields.back();
        array.nextChild = sizeEntry.storedNode.NextSibling();
        array.nextChildPosition = after;
    }
    // Every stored element takes at least one byte: a count the object's bytes cannot hold is corrupt and is
    // never allocated for.
    const uint64_t remaining = GetRemainingBytes();
    if (size < 0 || static_cast<uint64_t>(size) > remaining)
    {
        if (!m_Cursor.IsOutOfRange())
            ReportSerializedCountTooLarge(size, remaining);
        MarkFailed();
        size = 0;
    }
    m_Arrays.push_back(ArrayPositionEntry{0, ~static_cast<uint64_t>(0), 0x7fffffff});
    return true;
}

bool ConvertingReadSerializer::BeginArray(const char* name, const char* typeName, uint32_t* size)
{
    int32_t count = static_cast<int32_t>(*size);
    const bool opened = BeginArray(name, typeName, count);
    if (opened)
        *size = static_cast<uint32_t>(count);
    return opened;
}

void ConvertingReadSerializer::EndArray()
{
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndField();
}

void ConvertingReadSerializer::DeclareVersion(int version)
{
    if (!m_Fields.empty())
        m_Fields.back().declaredVersion = version;
}

bool ConvertingReadSerializer::StoredVersionIsCurrent() const
{
    const StoredFieldEntry& top = GetTopEntry();
    return top.storedNode.GetNode().m_Version == top.declaredVersion;
}

bool ConvertingReadSerializer::StoredVersionEquals(int version) const
{
    return GetTopEntry().storedNode.GetNode().m_Version == version;
}

bool ConvertingReadSerializer::StoredVersionAtMost(int version) const
{
    return GetTopEntry().storedNode.GetNode().m_Version <= version;
}

void ConvertingReadSerializer::SetCurrentTypeName(const char* typeName)
{
    if (!m_Fields.empty())
        m_Fields.back().requestedType = typeName;
}

// ---------------------------------------------------------------------------------------------------------------
// Typeless data, side-file references and references

void ConvertingReadSerializer::SerializeTypelessSize(int32_t& size, const char* name, uint32_t metaFlags)
{
    (void)metaFlags;
    size = 0;
    if (!BeginArray(name, "TypelessData", size))
        return;
    // The cursor stands at the first data byte for SerializeTypelessBytes.
    const uint64_t dataStart = m_Fields.back().nextChildPosition;
    EndArray();
    if (size != 0 && !m_Cursor.IsOutOfRange() && dataStart <= RangeEnd())
        m_Cursor.SeekTo(static_cast<uint32_t>(dataStart));
}

void ConvertingReadSerializer::SerializeTypelessBytes(int32_t size, void* data, uint32_t metaFlags)
{
    (void)metaFlags;
    if (size <= 0 || data == nullptr)
        return;
    const uint64_t position = m_Cursor.GetPosition();
    ReadBytesAt(position, data, static_cast<uint32_t>(size));
}

bool ConvertingReadSerializer::SerializeStreamingInfo(const char* name, StreamingInfo& info)
{
    TypeConverter converter = nullptr;
    const int result = BeginField(name, "StreamingInfo", &converter, true);
    if (result == kNotStored)
        return false;
    if (result == kConvert)
    {
        if (converter != nullptr)
            converter(&info, *this);
        EndField();
        return true;
    }
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    const int path = BeginField("path", "string", &converter, false);
    if (path == kConvert)
    {
        if (converter != nullptr)
            converter(&info.path, *this);
        EndField();
    }
    else if (path != kNotStored)
    {
        info.path.TransferConvertingRead(*this);
        EndField();
    }
    EndField();
    return true;
}

void ConvertingReadSerializer::TransferPPtr(InstanceID& id)
{
    SerializedPPtr pptr;
    Transfer(pptr.m_FileID, "m_FileID");
    Transfer(pptr.m_PathID, "m_PathID");
    if (NeedsInstanceIDRemapping())
        SerializedPPtrToInstanceID(pptr, id);
    else
        id = pptr.m_FileID;
}
