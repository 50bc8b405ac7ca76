// The instance-id remapper of the serialized-object manager.
#include "Runtime/Serialize/InstanceIDRemapper.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"

const char* const kInstanceIDSpaceExhaustedMessage = "The instance ids for objects in serialized files are used up.";

InstanceIDRemapper::InstanceIDRemapper() : m_Pages(kMemSerialization), m_PageUse(kMemSerialization) {}

InstanceIDRemapper::~InstanceIDRemapper()
{
    for (IDSlot* page : m_Pages)
    {
        if (page != nullptr)
            TOLVO_FREE(kMemSerialization, page);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Identifier -> id

InstanceIDRemapper::FileTable* InstanceIDRemapper::FindFile(int32_t fileIndex) const
{
    if (m_LastFile != nullptr && m_LastFileIndex == fileIndex)
        return m_LastFile;
    auto found = m_Files.find(fileIndex);
    if (found == m_Files.end())
        return nullptr;
    m_LastFile = &found->second;
    m_LastFileIndex = fileIndex;
    return m_LastFile;
}

InstanceID InstanceIDRemapper::FindInFile(FileTable& table, int64_t localIdentifier)
{
    dynamic_array<FileEntry>& sorted = table.sorted;
    const uint32_t count = sorted.size();
    if (count != 0 && localIdentifier >= sorted[0].localIdentifier && localIdentifier <= sorted[count - 1].localIdentifier)
    {
        // Lookups mostly move forward through a file: the entry at or just after the last one found first.
        uint32_t at = table.hint;
        if (at >= count || sorted[at].localIdentifier != localIdentifier)
        {
            if (at + 1 < count && sorted[at + 1].localIdentifier == localIdentifier)
                ++at;
            else
                at = static_cast<uint32_t>(
                    std::lower_bound(sorted.begin(), sorted.end(), localIdentifier,
                                     [](const FileEntry& e, int64_t local) { return e.localIdentifier < local; }) -
                    sorted.begin());
        }
        if (at < count && sorted[at].localIdentifier == localIdentifier)
        {
            table.hint = at;
            if (sorted[at].id != 0)
                return sorted[at].id;
        }
    }
    if (table.others.empty())
        return 0;
    auto other = table.others.find(localIdentifier);
    return other != table.others.end() ? other->second : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Id -> identifier

InstanceIDRemapper::IDSlot* InstanceIDRemapper::FindSlot(InstanceID id) const
{
    if (id <= 0 || (id & 1) != 0)
        return nullptr;
    const uint32_t index = static_cast<uint32_t>(id) / 2;
    const uint32_t page = index / kSlotsPerPage;
    if (page >= m_Pages.size() || m_Pages[page] == nullptr)
        return nullptr;
    IDSlot* slot = &m_Pages[page][index % kSlotsPerPage];
    return slot->fileIndex != -1 ? slot : nullptr;
}

InstanceIDRemapper::IDSlot& InstanceIDRemapper::MakeSlot(InstanceID id)
{
    const uint32_t index = static_cast<uint32_t>(id) / 2;
    const uint32_t page = index / kSlotsPerPage;
    if (page >= m_Pages.size())
    {
        m_Pages.resize_initialized(page + 1);
        m_PageUse.resize_initialized(page + 1);
    }
    if (m_Pages[page] == nullptr)
    {
        IDSlot* slots = static_cast<IDSlot*>(TOLVO_MALLOC(kMemSerialization, sizeof(IDSlot) * kSlotsPerPage));
        for (uint32_t i = 0; i < kSlotsPerPage; ++i)
            slots[i] = IDSlot{0, -1};
        m_Pages[page] = slots;
    }
    ++m_PageUse[page];
    return m_Pages[page][index % kSlotsPerPage];
}

void InstanceIDRemapper::ReleaseSlot(InstanceID id)
{
    const uint32_t index = static_cast<uint32_t>(id) / 2;
    const uint32_t page = index / kSlotsPerPage;
    m_Pages[page][index % kSlotsPerPage] = IDSlot{0, -1};
    // A page whose ids are all forgotten goes back to the heap.
    if (--m_PageUse[page] == 0)
    {
        TOLVO_FREE(kMemSerialization, m_Pages[page]);
        m_Pages[page] = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Both directions

void InstanceIDRemapper::Insert(InstanceID id, const SerializedObjectIdentifier& identifier)
{
    if (id > 0 && (id & 1) == 0)
        MakeSlot(id) = IDSlot{identifier.localIdentifierInFile, identifier.serializedFileIndex};
    else
        m_OtherIDs[id] = identifier;

    FileTable* table = FindFile(identifier.serializedFileIndex);
    if (table == nullptr)
    {
        table = &m_Files[identifier.serializedFileIndex];
        m_LastFile = table;
        m_LastFileIndex = identifier.serializedFileIndex;
    }
    dynamic_array<FileEntry>& sorted = table->sorted;
    const int64_t local = identifier.localIdentifierInFile;
    if (sorted.empty() || local > sorted.back().localIdentifier)
    {
        sorted.push_back(FileEntry{local, id});
    }
    else
    {
        // A forgotten entry of the run takes the id back in place; anything else is out of order.
        auto at = std::lower_bound(sorted.begin(), sorted.end(), local,
                                   [](const FileEntry& e, int64_t value) { return e.localIdentifier < value; });
        if (at != sorted.end() && at->localIdentifier == local && at->id == 0)
            at->id = id;
        else
            table->others[local] = id;
    }
    ++m_MappedCount;
}

bool InstanceIDRemapper::Erase(InstanceID id)
{
    SerializedObjectIdentifier identifier;
    if (IDSlot* slot = FindSlot(id))
    {
        identifier = SerializedObjectIdentifier{slot->fileIndex, slot->localIdentifier};
        ReleaseSlot(id);
    }
    else
    {
        auto other = m_OtherIDs.find(id);
        if (other == m_OtherIDs.end())
            return false;
        identifier = other->second;
        m_OtherIDs.erase(other);
    }
    --m_MappedCount;
    FileTable* table = FindFile(identifier.serializedFileIndex);
    if (table == nullptr)
        return true;
    dynamic_array<FileEntry>& sorted = table->sorted;
    auto at = std::lower_bound(sorted.begin(), sorted.end(), identifier.localIdentifierInFile,
                               [](const FileEntry& e, int64_t value) { return e.localIdentifier < value; });
    if (at != sorted.end() && at->localIdentifier == identifier.localIdentifierInFile && at->id == id)
        at->id = 0;
    else
        table->others.erase(identifier.localIdentifierInFile);
    return true;
}

void InstanceIDRemapper::CollectFile(int32_t fileIndex, dynamic_array<InstanceID>& out) const
{
    FileTable* table = FindFile(fileIndex);
    if (table == nullptr)
        return;
    // The sorted run and the map, merged in identifier order.
    out.reserve(table->sorted.size() + static_cast<uint32_t>(table->others.size()));
    auto other = table->others.begin();
    for (const FileEntry& entry : table->sorted)
    {
        if (entry.id == 0)
            continue;
        for (; other != table->others.end() && other->first < entry.localIdentifier; ++other)
            out.push_back(other->second);
        out.push_back(entry.id);
    }
    for (; other != table->others.end(); ++other)
        out.push_back(other->second);
}

// ---------------------------------------------------------------------------------------------------------------
// Interface

InstanceID InstanceIDRemapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (InRange(identifier))
        return m_RangeFirst + 2 * static_cast<int32_t>(identifier.localIdentifierInFile);
    if (FileTable* table = FindFile(identifier.serializedFileIndex))
    {
        if (const InstanceID mapped = FindInFile(*table, identifier.localIdentifierInFile))
            return mapped;
    }
    if (m_HighestID >= kHighestInstanceID)
    {
        if (!m_ReportedExhausted)
            ErrorString(kInstanceIDSpaceExhaustedMessage);
        m_ReportedExhausted = true;
        return 0;
    }
    m_HighestID += 2;
    Insert(m_HighestID, identifier);
    return m_HighestID;
}

InstanceID InstanceIDRemapper::FindInstanceID(const SerializedObjectIdentifier& identifier) const
{
    if (InRange(identifier))
        return m_RangeFirst + 2 * static_cast<int32_t>(identifier.localIdentifierInFile);
    FileTable* table = FindFile(identifier.serializedFileIndex);
    return table != nullptr ? FindInFile(*table, identifier.localIdentifierInFile) : 0;
}

bool InstanceIDRemapper::IsIdentifierMapped(const SerializedObjectIdentifier& identifier) const
{
    FileTable* table = FindFile(identifier.serializedFileIndex);
    return table != nullptr && FindInFile(*table, identifier.localIdentifierInFile) != 0;
}

bool InstanceIDRemapper::InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& out) const
{
    if (m_RangeFile != -1 && id >= m_RangeFirst && id <= m_RangeLast)
    {
        out.serializedFileIndex = m_RangeFile;
        out.localIdentifierInFile = (static_cast<int64_t>(id) - m_RangeFirst) / 2;
        return true;
    }
    if (id != 0)
    {
        if (const IDSlot* slot = FindSlot(id))
        {
            out = SerializedObjectIdentifier{slot->fileIndex, slot->localIdentifier};
            return true;
        }
        auto other = m_OtherIDs.find(id);
        if (other != m_OtherIDs.end())
        {
            out = other->second;
            return true;
        }
    }
    out = SerializedObjectIdentifier{-1, 0};
    return false;
}

bool InstanceIDRemapper::PreallocateInstanceIDs(int64_t highestLocalIdentifier, int32_t fileIndex)
{
    // The whole range must stay inside the positive ids; a larger file takes ids one by one instead.
    const int64_t first = static_cast<int64_t>(m_HighestID) + 2;
    if (highestLocalIdentifier < 0 || fileIndex < 0 || first + 2 * highestLocalIdentifier > kHighestInstanceID)
        return false;
    m_RangeFirst = static_cast<int32_t>(first);
    m_RangeLast = static_cast<int32_t>(first + 2 * highestLocalIdentifier);
    m_HighestID = m_RangeLast;
    m_RangeFile = fileIndex;
    return true;
}

void InstanceIDRemapper::EndPreallocation()
{
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFile = -1;
}

void InstanceIDRemapper::ForgetInstanceID(InstanceID id)
{
    Erase(id);
}

void InstanceIDRemapper::ForgetFileInstanceIDs(int32_t fileIndex, dynamic_array<InstanceID>& forgotten)
{
    const uint32_t first = forgotten.size();
    CollectFile(fileIndex, forgotten);
    for (uint32_t i = first; i < forgotten.size(); ++i)
    {
        const InstanceID id = forgotten[i];
        if (FindSlot(id) != nullptr)
            ReleaseSlot(id);
        else
            m_OtherIDs.erase(id);
        --m_MappedCount;
    }
    if (m_LastFileIndex == fileIndex)
    {
        m_LastFile = nullptr;
        m_LastFileIndex = -1;
    }
    m_Files.erase(fileIndex);
}

void InstanceIDRemapper::BindInstanceID(InstanceID id, const SerializedObjectIdentifier& identifier)
{
    Erase(id);
    if (FileTable* table = FindFile(identifier.serializedFileIndex))
    {
        if (const InstanceID previous = FindInFile(*table, identifier.localIdentifierInFile))
            Erase(previous);
    }
    Insert(id, identifier);
}
