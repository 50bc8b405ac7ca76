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

} // namespace

ConvertingReadSerializer::ConvertingReadSerializer()
    : m_Fields(reinterpret_cast<StoredFieldEntry*>(m_FieldStorage), kInlineStackCapacity, kMemTempAlloc),
      m_Arrays(reinterpret_cast<ArrayPositionEntry*>(m_ArrayStorage), kInlineStackCapacity, kMemTempAlloc)
{
    m_Fields.resize_uninitialized(0);
    m_Arrays.resize_uninitialized(0);
    for (SkippedField& skipped : m_Skipped)
        skipped.node = -1;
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
    m_Plan = storedRoot.IsNull() ? nullptr : storedRoot.GetTree()->GetConvertingReadPlan();
    m_RegistriesGeneration = GetConvertingReadRegistriesGeneration();
    return m_Cursor;
}

uint64_t ConvertingReadSerializer::GetRemainingBytes() const
{
    if (m_Fields.empty() || m_Cursor.IsOutOfRange())
        return 0;
    const uint64_t position = m_Fields.back().nextChildPosition;
    return position < RangeEnd() ? RangeEnd() - position : 0;
}

bool ConvertingReadSerializer::ReadBytesAtSlow(uint64_t position, void* destination, uint32_t size)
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

bool ConvertingReadSerializer::StoredCountFitsAtTop()
{
    const uint64_t position = GetTopEntry().dataPosition;
    if (m_Cursor.IsOutOfRange() || position < m_Start || position > RangeEnd() || RangeEnd() - position < 4)
        return false;
    int32_t count = 0;
    if (!ReadBytesAt(position, &count, 4))
        return false;
    if (IsSwapped())
        count = ByteSwapValue(count);
    // The cursor stands after the count: what it has left is bounded by the source as well as the object, as
    // the binary reader's bound is.
    return count >= 0 && static_cast<uint64_t>(count) <= RangeEnd() - position - 4 &&
           static_cast<uint64_t>(count) <= m_Cursor.GetRemainingBytes();
}

// ---------------------------------------------------------------------------------------------------------------
// Skipping

bool ConvertingReadSerializer::SkipStoredField(const TypeTreeIterator& node, uint64_t& position)
{
    if (node.IsNull())
        return true;
    const ConvertingReadPlan* plan =
        m_Plan != nullptr && node.GetTree() == m_StoredRoot.GetTree() ? m_Plan : node.GetTree()->GetConvertingReadPlan();
    return SkipStoredNode(*plan, node.GetIndex(), position);
}

bool ConvertingReadSerializer::SkipStoredNode(const ConvertingReadPlan& plan, int32_t index, uint64_t& position)
{
    const ConvertingReadPlan::Node& n = plan.GetNode(index);
    if (n.byteSize < 0 || (n.metaFlag & kFieldAnyChildUsesAlignBytes) != 0)
    {
        // Only fields that skipped successfully are remembered: a failed skip fails every time.
        SkippedField& skipped = m_Skipped[static_cast<uint32_t>(index) % kSkippedFieldSlots];
        if (skipped.node == index && skipped.from == position && &plan == m_Plan)
        {
            position = skipped.to;
            return true;
        }
        const uint64_t from = position;
        if (!SkipVariableNode(plan, n, position))
            return false;
        if (&plan == m_Plan)
            skipped = SkippedField{index, from, position};
        return true;
    }
    position += static_cast<uint64_t>(n.byteSize);
    if ((n.metaFlag & kFieldAlignBytes) != 0)
        position = (position + 3) & ~static_cast<uint64_t>(3);
    return true;
}

inline bool ConvertingReadSerializer::SkipStoredNodeQuick(const ConvertingReadPlan& plan, int32_t index,
                                                          uint64_t& position)
{
    const ConvertingReadPlan::Node& n = plan.GetNode(index);
    if (n.fixedSize != 0)
    {
        position += static_cast<uint64_t>(n.byteSize);
        return true;
    }
    return SkipStoredNode(plan, index, position);
}

bool ConvertingReadSerializer::SkipVariableNode(const ConvertingReadPlan& plan, const ConvertingReadPlan::Node& n,
                                                uint64_t& position)
{
    if (n.isArray != 0)
    {
        int32_t count = 0;
        ReadBytesAt(position, &count, 4);
        if (IsSwapped())
            count = ByteSwapValue(count);
        position += 4;
        if (n.element < 0 || count < 0)
        {
            // A stored array without its element node, or a negative count: nothing further is readable.
            MarkFailed();
            position = RangeEnd() + 1;
            return false;
        }
        const ConvertingReadPlan::Node& e = plan.GetNode(n.element);
        if (e.fixedSize != 0)
        {
            position += static_cast<uint64_t>(count) * static_cast<uint64_t>(e.byteSize);
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
            {
                const uint64_t before = position;
                if (!SkipStoredNode(plan, n.element, position))
                    return false;
                // An element that takes no bytes takes none each time; one past the range ends the data.
                if (position == before || position > RangeEnd())
                    break;
            }
        }
    }
    else
    {
        for (int32_t child = n.firstChild; child >= 0; child = plan.GetNode(child).nextSibling)
        {
            if (!SkipStoredNodeQuick(plan, child, position))
                return false;
            if (position > RangeEnd())
                break;
        }
    }
    if ((n.metaFlag & kFieldAlignBytes) != 0)
        position = (position + 3) & ~static_cast<uint64_t>(3);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Fields

bool ConvertingReadSerializer::MatchesStoredName(const char* storedName, const char* name,
                                                 const char* requestedParentType)
{
    if (NamesEqual(storedName, name))
        return true;
    const SerializedFieldRenames::OldNames* oldNames = FindSerializedFieldRenames(requestedParentType, name);
    return oldNames != nullptr && oldNames->find(storedName) != oldNames->end();
}

void ConvertingReadSerializer::LocateArrayElement(int32_t element, uint64_t& position)
{
    ArrayPositionEntry& array = m_Arrays.back();
    const int32_t index = array.elementIndex;
    const ConvertingReadPlan::Node& e = m_Plan->GetNode(element);
    if (e.fixedSize != 0)
    {
        position += static_cast<uint64_t>(index) * static_cast<uint64_t>(e.byteSize);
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
            if (!SkipStoredNode(*m_Plan, element, at) || at > RangeEnd())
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

StoredFieldEntry ConvertingReadSerializer::MakeEntry(int32_t node, const char* typeName, uint64_t position) const
{
    const TypeTree* tree = m_StoredRoot.GetTree();
    const int32_t firstChild = m_Plan->GetNode(node).firstChild;
    return StoredFieldEntry{TypeTreeIterator(tree, node),
                            typeName,
                            position,
                            1,
                            position,
                            firstChild >= 0 ? TypeTreeIterator(tree, firstChild) : TypeTreeIterator(),
                            0,
                            nullptr,
                            -1};
}

ConvertingReadPlan::Lookup ConvertingReadSerializer::ResolveLookup(int32_t parent, int32_t startChild,
                                                                   const char* name, const char* typeName,
                                                                   const char* parentTypeName,
                                                                   bool ignoreTypeMismatch)
{
    const ConvertingReadPlan& plan = *m_Plan;
    ConvertingReadPlan::Lookup lookup{name, typeName, parentTypeName, startChild, m_RegistriesGeneration, -1,
                                      ConvertingReadPlan::Scan::kNotFound, ignoreTypeMismatch, false, nullptr,
                                      nullptr, nullptr};
    // On from the last match first, the usual case of fields read in stored order; then from the first child,
    // also under the field's former names.
    for (int32_t child = startChild; child >= 0; child = plan.GetNode(child).nextSibling)
    {
        if (NamesEqual(plan.GetNode(child).name, name))
        {
            lookup.match = child;
            lookup.scan = ConvertingReadPlan::Scan::kFromLastMatch;
            break;
        }
    }
    if (lookup.match < 0)
    {
        for (int32_t child = plan.GetNode(parent).firstChild; child >= 0; child = plan.GetNode(child).nextSibling)
        {
            if (MatchesStoredName(plan.GetNode(child).name, name, parentTypeName))
            {
                lookup.match = child;
                lookup.scan = ConvertingReadPlan::Scan::kFromFirstChild;
                break;
            }
        }
    }
    if (lookup.match >= 0 && !ignoreTypeMismatch && !NamesEqual(typeName, plan.GetNode(lookup.match).type))
    {
        lookup.typeDiffers = true;
        lookup.converter = FindTypeConverter(plan.GetNode(lookup.match).type, typeName);
    }
    return lookup;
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
        m_Fields.push_back(MakeEntry(m_StoredRoot.GetIndex(), typeName, m_Start));
        return kReadBySerialize;
    }

    StoredFieldEntry& parent = m_Fields.back();
    const ConvertingReadPlan& plan = *m_Plan;
    const int32_t parentIndex = parent.storedNode.GetIndex();
    const int32_t startChild = parent.nextChild.IsNull() ? -1 : parent.nextChild.GetIndex();

    // Which stored child is meant: the plan's recorded answer to this very request, or the names compared.
    ConvertingReadPlan::Lookup resolved;
    const ConvertingReadPlan::Lookup* const last = parent.lastLookup;
    const ConvertingReadPlan::Lookup* lookup = last;
    if (lookup == nullptr || !lookup->Answers(name, typeName, parent.requestedType, startChild, ignoreTypeMismatch,
                                              m_RegistriesGeneration))
    {
        const uint32_t ordinal = parent.lookupOrdinal++;
        // The last lookup sits at the previous ordinal, so what followed it before is recorded at this one.
        lookup = last != nullptr ? ConvertingReadPlan::GetFollowing(*last) : nullptr;
        if (lookup == nullptr || !lookup->Answers(name, typeName, parent.requestedType, startChild,
                                                  ignoreTypeMismatch, m_RegistriesGeneration))
        {
            lookup = plan.Find(parentIndex, ordinal, name, typeName, parent.requestedType, startChild,
                               ignoreTypeMismatch, m_RegistriesGeneration);
            if (lookup == nullptr)
            {
                resolved = ResolveLookup(parentIndex, startChild, name, typeName, parent.requestedType,
                                         ignoreTypeMismatch);
                lookup = m_Plan->Record(parentIndex, ordinal, resolved);
                if (lookup == nullptr)
                    lookup = &resolved;
            }
            if (last != nullptr && lookup != &resolved)
                ConvertingReadPlan::SetFollowing(*last, lookup);
        }
        parent.lastLookup = lookup != &resolved ? lookup : nullptr;
    }

    // The stored data is walked as the scans that found the field walk it: every stored field before the match
    // is skipped by its stored size, from the last match and, when the field lies before it, from the start.
    const int32_t match = lookup->match;
    uint64_t position = parent.nextChildPosition;
    if (lookup->scan == ConvertingReadPlan::Scan::kFromLastMatch)
    {
        for (int32_t child = startChild; child != match; child = plan.GetNode(child).nextSibling)
        {
            if (!SkipStoredNodeQuick(plan, child, position))
                return kNotStored;
        }
    }
    else
    {
        // Siblings are numbered in stored order, so a child at or after the walked one is on the walked path.
        if (startChild >= 0 && (parent.walkedToEndFrom < 0 || startChild < parent.walkedToEndFrom))
        {
            for (int32_t child = startChild; child >= 0; child = plan.GetNode(child).nextSibling)
            {
                if (!SkipStoredNodeQuick(plan, child, position))
                    return kNotStored;
            }
            parent.walkedToEndFrom = startChild;
        }
        position = parent.dataPosition;
        for (int32_t child = plan.GetNode(parentIndex).firstChild; child != match;
             child = plan.GetNode(child).nextSibling)
        {
            if (!SkipStoredNodeQuick(plan, child, position))
                return kNotStored;
        }
        if (match < 0)
            return kNotStored;
    }
    parent.nextChild = TypeTreeIterator(m_StoredRoot.GetTree(), match);
    parent.nextChildPosition = position;

    if (plan.GetNode(parentIndex).isArray != 0 && match != parentIndex + 1 && !m_Arrays.empty())
        LocateArrayElement(match, position);

    const bool typeDiffers = lookup->typeDiffers;
    const TypeConverter converter = lookup->converter;
    m_Fields.push_back(MakeEntry(match, typeName, position));

    if (typeDiffers)
    {
        if (converterOut != nullptr)
            *converterOut = converter;
        return kConvert;
    }
    return plan.GetNode(match).fixedSize != 0 ? kReadRaw : kReadBySerialize;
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
        SkipStoredNode(*m_Plan, sizeEntry.storedNode.GetIndex(), after);
        StoredFieldEntry& array = m_Fields.back();
        const int32_t element = m_Plan->GetNode(sizeEntry.storedNode.GetIndex()).nextSibling;
        array.nextChild = element >= 0 ? TypeTreeIterator(m_StoredRoot.GetTree(), element) : TypeTreeIterator();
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
