// The identity table of persistent objects.
#include "Runtime/Serialize/SerializedObjectManager.h"

namespace
{
SerializedObjectManager* g_SerializedObjectManager = nullptr;
}

SerializedObjectManager::SerializedObjectManager()
    : m_Paths(kMemManager), m_Entries(kMemManager), m_EntryByID(kMemManager), m_Destroyed(kMemManager)
{
}

SerializedObjectManager::~SerializedObjectManager() = default;

SerializedObjectManager& GetSerializedObjectManager()
{
    if (g_SerializedObjectManager == nullptr)
        g_SerializedObjectManager = TOLVO_NEW(SerializedObjectManager, kMemManager)();
    return *g_SerializedObjectManager;
}

Object* SerializedObjectManager::LoadObjectForInstanceID(InstanceID id)
{
    if (id <= 0)
        return nullptr;
    return LoadObject(id);
}

Object* SerializedObjectManager::LoadObject(InstanceID id)
{
    if (id == 0)
        return nullptr;
    ObjectMapAutoLock lock;
    // No file can be opened yet: only a live object answers.
    return FindInstanceIDInObjectMap(id);
}

Object* SerializedObjectManager::GetLoadedObject(InstanceID)
{
    return nullptr;
}

bool SerializedObjectManager::IsInstanceIDLoadable(InstanceID)
{
    return false;
}

InstanceID SerializedObjectManager::IdentifierToInstanceID(int32_t fileIndex, int64_t localIdentifier)
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.identifier.serializedFileIndex == fileIndex && entry.identifier.localIdentifierInFile == localIdentifier)
            return entry.id;
    }
    const InstanceID id = m_NextID;
    m_NextID += 2;
    m_EntryByID[id] = static_cast<int32_t>(m_Entries.size());
    m_Entries.push_back(Entry{id, {fileIndex, localIdentifier}});
    return id;
}

InstanceID SerializedObjectManager::PathAndLocalIDToInstanceID(const CoreString& path, int64_t localIdentifier)
{
    if (path.size() == 0)
        return 0;
    Mutex::AutoLock lock(m_Mutex);
    int32_t fileIndex = 0;
    for (uint32_t i = 0; i < m_Paths.size() && fileIndex == 0; ++i)
    {
        if (m_Paths[i] == path)
            fileIndex = static_cast<int32_t>(i + 1);
    }
    if (fileIndex == 0)
    {
        m_Paths.push_back(CoreString(path, kMemManager));
        fileIndex = static_cast<int32_t>(m_Paths.size());
    }
    return IdentifierToInstanceID(fileIndex, localIdentifier);
}

bool SerializedObjectManager::InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& out)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_EntryByID.find(id);
    if (id == 0 || found == m_EntryByID.end())
    {
        out = SerializedObjectIdentifier();
        return false;
    }
    out = m_Entries[found->second].identifier;
    return true;
}

void SerializedObjectManager::InstanceIDToSerializedPPtr(InstanceID id, SerializedPPtr& out)
{
    SerializedObjectIdentifier identifier;
    InstanceIDToIdentifier(id, identifier);
    out.m_FileID = identifier.serializedFileIndex;
    out.m_PathID = identifier.localIdentifierInFile;
}

void SerializedObjectManager::SerializedPPtrToInstanceID(const SerializedPPtr& pptr, InstanceID& out)
{
    // A reference naming no file, or a file this manager never handed out, is "no object".
    if (pptr.m_FileID <= 0 || static_cast<uint32_t>(pptr.m_FileID) > m_Paths.size())
    {
        out = 0;
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    out = IdentifierToInstanceID(pptr.m_FileID, pptr.m_PathID);
}

void SerializedObjectManager::ForgetInstanceID(InstanceID id, bool destroyed)
{
    Mutex::AutoLock lock(m_Mutex);
    Object* live = nullptr;
    {
        ObjectMapAutoLock mapLock;
        live = FindInstanceIDInObjectMap(id);
    }
    if (live != nullptr && !live->IsPersistent())
        return;
    auto found = m_EntryByID.find(id);
    if (found != m_EntryByID.end())
    {
        const int32_t index = found->second;
        if (destroyed)
            m_Destroyed.push_back(m_Entries[index].identifier);
        m_EntryByID.erase(found);
        const int32_t last = static_cast<int32_t>(m_Entries.size()) - 1;
        if (index != last)
        {
            m_Entries[index] = m_Entries[last];
            m_EntryByID[m_Entries[index].id] = index;
        }
        m_Entries.pop_back();
    }
    if (live != nullptr)
        Object::SetIsPersistent(live, false);
}

bool SerializedObjectManager::IsDestroyed(int32_t fileIndex, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_Mutex);
    for (const SerializedObjectIdentifier& identifier : m_Destroyed)
    {
        if (identifier.serializedFileIndex == fileIndex && identifier.localIdentifierInFile == localIdentifier)
            return true;
    }
    return false;
}
