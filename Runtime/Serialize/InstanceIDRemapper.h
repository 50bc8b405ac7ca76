// The two-way table between `InstanceID`s of objects in files and their {file index, local identifier}, with
// the preallocated range that gives a whole file ids without table entries. Ids are positive even numbers
// handed out upwards from 2; they never reach the negative (run-time) id space: an exhausted id space hands
// out 0 and a range that would pass the largest id is refused.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t localIdentifierInFile = 0;

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localIdentifierInFile == other.localIdentifierInFile;
    }
};

// Reported once when the positive id space is used up.
extern const char* const kInstanceIDSpaceExhaustedMessage;

class InstanceIDRemapper
{
public:
    // The largest id the remapper hands out (ids stay positive and even).
    static constexpr int32_t kHighestInstanceID = 0x7FFFFFFE;

    InstanceIDRemapper();
    ~InstanceIDRemapper();
    InstanceIDRemapper(const InstanceIDRemapper&) = delete;
    InstanceIDRemapper& operator=(const InstanceIDRemapper&) = delete;

    // Get-or-create; 0 for file index -1 and when the id space is exhausted.
    InstanceID GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    // The id when mapped (or inside the active range), else 0; creates nothing.
    InstanceID FindInstanceID(const SerializedObjectIdentifier& identifier) const;
    bool IsIdentifierMapped(const SerializedObjectIdentifier& identifier) const;
    // True and the identifier when known; false and {-1, 0} otherwise.
    bool InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& out) const;

    // Reserves ids for local identifiers 0..highestLocalIdentifier of a file; false (nothing reserved) when
    // the identifier is negative or the range would pass the largest id.
    bool PreallocateInstanceIDs(int64_t highestLocalIdentifier, int32_t fileIndex);
    void EndPreallocation();
    bool IsPreallocating() const { return m_RangeFile != -1; }
    int32_t GetRangeFirst() const { return m_RangeFirst; }
    int32_t GetRangeLast() const { return m_RangeLast; }

    void ForgetInstanceID(InstanceID id);
    void ForgetFileInstanceIDs(int32_t fileIndex, dynamic_array<InstanceID>& forgotten);
    void BindInstanceID(InstanceID id, const SerializedObjectIdentifier& identifier);
    // Calls visit(id) for every mapped identifier of the file, in identifier order.
    template <class Visitor>
    void VisitFile(int32_t fileIndex, Visitor&& visit) const
    {
        dynamic_array<InstanceID> ids(kMemTempAlloc);
        CollectFile(fileIndex, ids);
        for (InstanceID id : ids)
            visit(id);
    }

    int32_t GetHighestInstanceID() const { return m_HighestID; }
    uint32_t GetMappedCount() const { return m_MappedCount; }

private:
    struct FileEntry
    {
        int64_t localIdentifier;
        InstanceID id; // 0: forgotten
    };
    // A file's identifiers: those mapped in increasing order (the usual case: a file's objects are listed in
    // order) are appended to a sorted run, searched from where the last search ended; the rest go to a map.
    struct FileTable
    {
        FileTable() : sorted(kMemSerialization) {}
        dynamic_array<FileEntry> sorted;
        std::map<int64_t, InstanceID> others;
        uint32_t hint = 0;
    };
    // The identifier of an id handed out upwards: slots indexed by id / 2, in pages made as ids reach them.
    struct IDSlot
    {
        int64_t localIdentifier;
        int32_t fileIndex; // -1: free
    };
    static constexpr uint32_t kSlotsPerPage = 4096;

    bool InRange(const SerializedObjectIdentifier& identifier) const
    {
        return m_RangeFile != -1 && identifier.serializedFileIndex == m_RangeFile && identifier.localIdentifierInFile >= 0 &&
               identifier.localIdentifierInFile <= (static_cast<int64_t>(m_RangeLast) - m_RangeFirst) / 2;
    }
    FileTable* FindFile(int32_t fileIndex) const;
    // The id of a mapped identifier, or 0; an entry of the sorted run is searched first.
    static InstanceID FindInFile(FileTable& table, int64_t localIdentifier);
    void Insert(InstanceID id, const SerializedObjectIdentifier& identifier);
    // Unmaps id (and its identifier); false when it was not mapped.
    bool Erase(InstanceID id);
    void CollectFile(int32_t fileIndex, dynamic_array<InstanceID>& out) const;
    IDSlot* FindSlot(InstanceID id) const;
    IDSlot& MakeSlot(InstanceID id);
    void ReleaseSlot(InstanceID id);

    mutable std::map<int32_t, FileTable> m_Files;
    mutable FileTable* m_LastFile = nullptr;
    mutable int32_t m_LastFileIndex = -1;
    dynamic_array<IDSlot*> m_Pages;
    dynamic_array<uint32_t> m_PageUse;
    // Ids bound from outside that no slot holds (zero, negative or odd).
    std::map<InstanceID, SerializedObjectIdentifier> m_OtherIDs;
    uint32_t m_MappedCount = 0;
    int32_t m_HighestID = 0;
    int32_t m_RangeFirst = 0;
    int32_t m_RangeLast = 0;
    int32_t m_RangeFile = -1;
    bool m_ReportedExhausted = false;
};
