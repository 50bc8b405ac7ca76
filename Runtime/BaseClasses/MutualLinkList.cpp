// Mutual link lists.
#include "Runtime/BaseClasses/MutualLinkList.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"

void MutualLinkList::AddLink(MutualLinkList& other)
{
    const int32_t otherIndex = static_cast<int32_t>(other.m_Entries.size());
    const int32_t thisIndex = static_cast<int32_t>(m_Entries.size());
    m_Entries.push_back(Entry{&other, otherIndex});
    other.m_Entries.push_back(Entry{this, thisIndex});
}

void MutualLinkList::SetBackReference(uint32_t index, int32_t newIndex)
{
    const Entry& entry = m_Entries[index];
    if (entry.reverseIndex == -1)
        static_cast<MutualLink*>(entry.partner)->m_Index = newIndex;
    else
        static_cast<MutualLinkList*>(entry.partner)->m_Entries[static_cast<uint32_t>(entry.reverseIndex)].reverseIndex = newIndex;
}

void MutualLinkList::RemoveEntryAt(int32_t index)
{
    const uint32_t last = m_Entries.size() - 1;
    if (static_cast<uint32_t>(index) != last)
    {
        m_Entries[static_cast<uint32_t>(index)] = m_Entries[last];
        SetBackReference(static_cast<uint32_t>(index), index);
    }
    m_Entries.pop_back();
}

void MutualLinkList::Clear()
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.reverseIndex == -1)
        {
            MutualLink* link = static_cast<MutualLink*>(entry.partner);
            link->m_List = nullptr;
            link->m_Index = -1;
        }
        else
        {
            static_cast<MutualLinkList*>(entry.partner)->RemoveEntryAt(entry.reverseIndex);
        }
    }
    m_Entries.FreeStorage();
}

Object* MutualLinkList::GetPartnerOwner(uint32_t index) const
{
    const Entry& entry = m_Entries[index];
    return entry.reverseIndex == -1 ? static_cast<MutualLink*>(entry.partner)->GetOwner()
                                    : static_cast<MutualLinkList*>(entry.partner)->GetOwner();
}

void MutualLinkList::SendMessageToLinked(const MessageDescriptor& message)
{
    MessageData data;
    SendMessageToLinkedWithData(message, &data);
}

void MutualLinkList::SendMessageToLinkedWithData(const MessageDescriptor& message, MessageData* data)
{
    int64_t i = static_cast<int64_t>(m_Entries.size()) - 1;
    while (i >= 0)
    {
        GetMessageDispatchTable().SendMessage(GetPartnerOwner(static_cast<uint32_t>(i)), message, *data);
        const int64_t count = m_Entries.size();
        i = (count < i ? count : i) - 1;
    }
}

void MutualLink::LinkTo(MutualLinkList& list)
{
    Unlink();
    m_List = &list;
    m_Index = static_cast<int32_t>(list.m_Entries.size());
    list.m_Entries.push_back(MutualLinkList::Entry{this, -1});
}

void MutualLink::Unlink()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveEntryAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}
