// The instance-id remapper of the serialized-object manager.
#include "Runtime/Serialize/InstanceIDRemapper.h"

#include "Runtime/Logging/LogAssert.h"

const char* const kInstanceIDSpaceExhaustedMessage = "The instance ids for objects in serialized files are used up.";

InstanceID InstanceIDRemapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (InRange(identifier))
        return m_RangeFirst + 2 * static_cast<int32_t>(identifier.localIdentifierInFile);
    auto position = m_IdentifierToID.lower_bound(identifier);
    if (position != m_IdentifierToID.end() && position->first == identifier)
        return position->second;
    if (m_HighestID >= kHighestInstanceID)
    {
        if (!m_ReportedExhausted)
            ErrorString(kInstanceIDSpaceExhaustedMessage);
        m_ReportedExhausted = true;
        return 0;
    }
    m_HighestID += 2;
    m_IdentifierToID.emplace_hint(position, identifier, m_HighestID);
    // New ids are the largest so far: they go at the end of the id-ordered map.
    m_IDToIdentifier.emplace_hint(m_IDToIdentifier.end(), m_HighestID, identifier);
    return m_HighestID;
}

InstanceID InstanceIDRemapper::FindInstanceID(const SerializedObjectIdentifier& identifier) const
{
    if (InRange(identifier))
        return m_RangeFirst + 2 * static_cast<int32_t>(identifier.localIdentifierInFile);
    auto found = m_IdentifierToID.find(identifier);
    return found != m_IdentifierToID.end() ? found->second : 0;
}

bool InstanceIDRemapper::IsIdentifierMapped(const SerializedObjectIdentifier& identifier) const
{
    return m_IdentifierToID.find(identifier) != m_IdentifierToID.end();
}

bool InstanceIDRemapper::InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& out) const
{
    if (m_RangeFile != -1 && id >= m_RangeFirst && id <= m_RangeLast)
    {
        out.serializedFileIndex = m_RangeFile;
        out.localIdentifierInFile = (static_cast<int64_t>(id) - m_RangeFirst) / 2;
        return true;
    }
    auto found = m_IDToIdentifier.find(id);
    if (id == 0 || found == m_IDToIdentifier.end())
    {
        out = SerializedObjectIdentifier{-1, 0};
        return false;
    }
    out = found->second;
    return true;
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
    auto found = m_IDToIdentifier.find(id);
    if (found == m_IDToIdentifier.end())
        return;
    m_IdentifierToID.erase(found->second);
    m_IDToIdentifier.erase(found);
}

void InstanceIDRemapper::ForgetFileInstanceIDs(int32_t fileIndex, dynamic_array<InstanceID>& forgotten)
{
    auto i = m_IdentifierToID.lower_bound(SerializedObjectIdentifier{fileIndex, INT64_MIN});
    while (i != m_IdentifierToID.end() && i->first.serializedFileIndex == fileIndex)
    {
        forgotten.push_back(i->second);
        m_IDToIdentifier.erase(i->second);
        i = m_IdentifierToID.erase(i);
    }
}

void InstanceIDRemapper::BindInstanceID(InstanceID id, const SerializedObjectIdentifier& identifier)
{
    ForgetInstanceID(id);
    auto previous = m_IdentifierToID.find(identifier);
    if (previous != m_IdentifierToID.end())
    {
        m_IDToIdentifier.erase(previous->second);
        m_IdentifierToID.erase(previous);
    }
    m_IdentifierToID.emplace(identifier, id);
    m_IDToIdentifier.emplace(id, identifier);
}
