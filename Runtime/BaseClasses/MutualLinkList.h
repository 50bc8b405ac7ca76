// Two-way links between objects that depend on each other (an asset and the components using it). Each side
// keeps the index of its entry in the other side's list, so either side drops a link in constant time, and
// an asset notifies every user with one call.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Containers/dynamic_array.h"

class Object;
class MutualLink;

class MutualLinkList
{
public:
    // Partner is a MutualLinkList, or a MutualLink when reverseIndex is -1.
    struct Entry
    {
        void* partner;
        int32_t reverseIndex;
    };

    explicit MutualLinkList(Object* owner) : m_Owner(owner) {}
    ~MutualLinkList() { Clear(); }
    MutualLinkList(const MutualLinkList&) = delete;
    MutualLinkList& operator=(const MutualLinkList&) = delete;

    // Links both ways; linking twice gives two links.
    void AddLink(MutualLinkList& other);
    // Removes every link of this list from its partners and releases the storage.
    void Clear();
    // Sends to the owner of every partner, last entry first; receivers may remove any links meanwhile.
    void SendMessageToLinked(const MessageDescriptor& message);
    void SendMessageToLinkedWithData(const MessageDescriptor& message, MessageData* data);
    // Moves the last entry into index and corrects the moved entry's back-reference.
    void RemoveEntryAt(int32_t index);

    Object* GetOwner() const { return m_Owner; }
    uint32_t GetLinkCount() const { return m_Entries.size(); }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }
    // The owner of the partner of entry index.
    Object* GetPartnerOwner(uint32_t index) const;

private:
    friend class MutualLink;
    // Sets the back-reference that points at entry index of this list to newIndex.
    void SetBackReference(uint32_t index, int32_t newIndex);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries{kMemDynamicArray};
};

// A side that links to at most one list.
class MutualLink
{
public:
    explicit MutualLink(Object* owner) : m_Owner(owner) {}
    ~MutualLink() { Unlink(); }
    MutualLink(const MutualLink&) = delete;
    MutualLink& operator=(const MutualLink&) = delete;

    void LinkTo(MutualLinkList& list);
    void Unlink();

    Object* GetOwner() const { return m_Owner; }
    MutualLinkList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }

private:
    friend class MutualLinkList;
    Object* m_Owner;
    MutualLinkList* m_List = nullptr;
    int32_t m_Index = -1;
};
