// The serialized-object manager's core: the singleton, the lock protocol, identities and file references.
#include "Runtime/Serialize/SerializedObjectManager.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/PlayerSerializedObjectManager.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"

namespace
{
SerializedObjectManager* g_SerializedObjectManager = nullptr;
}

void CreateSerializedObjectManager()
{
    if (g_SerializedObjectManager != nullptr)
        return;
    g_SerializedObjectManager = TOLVO_NEW(PlayerSerializedObjectManager, kMemManager)(kMemManager);
    RegisterBuiltinTypeConverters();
}

void DestroySerializedObjectManager()
{
    if (g_SerializedObjectManager == nullptr)
        return;
    TOLVO_DELETE(g_SerializedObjectManager, kMemManager);
    g_SerializedObjectManager = nullptr;
}

SerializedObjectManager& GetSerializedObjectManager()
{
    if (g_SerializedObjectManager == nullptr)
        CreateSerializedObjectManager();
    return *g_SerializedObjectManager;
}

SerializedObjectManager* GetSerializedObjectManagerIfExists()
{
    return g_SerializedObjectManager;
}

// ---------------------------------------------------------------------------------------------------------------
// Lock scopes

ManagerLockScope::ManagerLockScope(SerializedObjectManager& manager, ManagerLockState state, int32_t wanted)
    : m_Manager(manager), m_State(state)
{
    if ((wanted & kManagerLockFile) != 0 && (state & kManagerLockFile) == 0)
    {
        manager.m_FileMutex.Lock();
        m_Taken |= kManagerLockFile;
    }
    if ((wanted & kManagerLockIntegration) != 0 && (state & kManagerLockIntegration) == 0)
    {
        manager.m_IntegrationMutex.Lock();
        m_Taken |= kManagerLockIntegration;
    }
    m_State |= m_Taken;
}

void ManagerLockScope::Release()
{
    if ((m_Taken & kManagerLockIntegration) != 0)
        m_Manager.m_IntegrationMutex.Unlock();
    if ((m_Taken & kManagerLockFile) != 0)
        m_Manager.m_FileMutex.Unlock();
    m_State &= ~m_Taken;
    m_Taken = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

SerializedObjectManager::SerializedObjectManager(MemoryLabel label) : m_Label(label), m_Pending(label), m_PendingSpare(label)
{
    m_Remapper = TOLVO_NEW(InstanceIDRemapper, kMemSerialization)();
}

SerializedObjectManager::~SerializedObjectManager()
{
    {
        Mutex::AutoLock lock(m_FileMutex);
        for (SerializedFileEntry& entry : m_Files)
        {
            if (entry.destroyedObjects != nullptr)
                TOLVO_DELETE(entry.destroyedObjects, kMemSerialization);
            entry.destroyedObjects = nullptr;
            if (entry.file != nullptr)
                entry.file->Release();
            entry.file = nullptr;
        }
        TOLVO_DELETE(m_Remapper, kMemSerialization);
        m_Remapper = nullptr;
    }
    m_Pending.clear();
    m_PendingSpare.clear();
}

void SerializedObjectManager::AddFileSlot()
{
    Mutex::AutoLock lock(m_FileMutex);
    m_Files.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// ---------------------------------------------------------------------------------------------------------------
// Sorted translation tables

void SerializedObjectManager::SortedInsert(std::vector<std::pair<int32_t, int32_t>>& table, int32_t key, int32_t value)
{
    auto position = std::lower_bound(table.begin(), table.end(), key,
                                     [](const std::pair<int32_t, int32_t>& e, int32_t k) { return e.first < k; });
    if (position != table.end() && position->first == key)
        position->second = value;
    else
        table.insert(position, std::make_pair(key, value));
}

int32_t SerializedObjectManager::SortedFind(const std::vector<std::pair<int32_t, int32_t>>& table, int32_t key)
{
    auto position = std::lower_bound(table.begin(), table.end(), key,
                                     [](const std::pair<int32_t, int32_t>& e, int32_t k) { return e.first < k; });
    return position != table.end() && position->first == key ? position->second : -1;
}

int32_t SerializedObjectManager::GlobalToLocalFileID(int32_t file, int32_t globalIndex)
{
    Mutex::AutoLock lock(m_FileMutex);
    if (file < 0 || static_cast<size_t>(file) >= m_GlobalToLocal.size())
        return -1;
    return SortedFind(m_GlobalToLocal[static_cast<size_t>(file)], globalIndex);
}

int32_t SerializedObjectManager::LocalToGlobalFileIndex(int32_t file, int32_t localFileID)
{
    Mutex::AutoLock lock(m_FileMutex);
    if (file < 0 || static_cast<size_t>(file) >= m_LocalToGlobal.size())
        return -1;
    return SortedFind(m_LocalToGlobal[static_cast<size_t>(file)], localFileID);
}

void SerializedObjectManager::GetReferencedFiles(int32_t file, dynamic_array<int32_t>& out)
{
    Mutex::AutoLock lock(m_FileMutex);
    if (file < 0 || static_cast<size_t>(file) >= m_LocalToGlobal.size())
        return;
    for (const std::pair<int32_t, int32_t>& pair : m_LocalToGlobal[static_cast<size_t>(file)])
    {
        if (pair.first >= 1)
            out.push_back(pair.second);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Identities

InstanceID SerializedObjectManager::ObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_FileMutex);
    return m_Remapper->GetOrCreateInstanceID(identifier);
}

InstanceID SerializedObjectManager::PathAndLocalIDToInstanceID(const CoreString& path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, true);
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{fileIndex, localIdentifier});
}

void SerializedObjectManager::FileIdentifierAndLocalIDToInstanceID(const FileIdentifier& identifier,
                                                                   int64_t localIdentifier, InstanceID& out,
                                                                   ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    const int32_t fileIndex = FileIdentifierToFileIndex(identifier, true);
    out = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{fileIndex, localIdentifier});
    if (m_LoadReferencesImmediately && out != 0)
        LoadObject(out, scope.State());
}

bool SerializedObjectManager::InstanceIDToObjectIdentifier(InstanceID id, SerializedObjectIdentifier& out)
{
    Mutex::AutoLock lock(m_FileMutex);
    return m_Remapper->InstanceIDToIdentifier(id, out);
}

int64_t SerializedObjectManager::InstanceIDToLocalIdentifier(InstanceID id)
{
    SerializedObjectIdentifier identifier;
    return InstanceIDToObjectIdentifier(id, identifier) ? identifier.localIdentifierInFile : 0;
}

CoreString SerializedObjectManager::InstanceIDToPath(InstanceID id)
{
    Mutex::AutoLock lock(m_FileMutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
        return CoreString();
    return FileIndexToPath(identifier.serializedFileIndex);
}

void SerializedObjectManager::ResolveFileReference(int32_t fileIndex, const SerializedPPtr& reference, InstanceID& out,
                                                   ManagerLockState lockState)
{
    out = 0;
    if (reference.m_PathID == 0)
        return;
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    if (fileIndex == -1)
        fileIndex = m_ActiveFile[0];
    int32_t target = -1;
    if (fileIndex == -1)
    {
        // Outside any file read, m_FileID is the global file index + 1 (as written outside any file write).
        if (reference.m_FileID >= 1 && static_cast<size_t>(reference.m_FileID) <= m_Files.size())
            target = reference.m_FileID - 1;
    }
    else if (reference.m_FileID == 0)
    {
        target = fileIndex;
    }
    else if (static_cast<size_t>(fileIndex) < m_LocalToGlobal.size())
    {
        target = SortedFind(m_LocalToGlobal[static_cast<size_t>(fileIndex)], reference.m_FileID);
    }
    if (target == -1)
        return;
    out = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{target, reference.m_PathID});
    if (m_LoadReferencesImmediately && out != 0)
    {
        scope.Release();
        LoadObject(out, scope.State());
    }
}

void SerializedObjectManager::ResolveActiveFileReference(const SerializedPPtr& reference, InstanceID& out,
                                                         ManagerLockState lockState)
{
    ResolveFileReference(-1, reference, out, lockState);
}

void SerializedObjectManager::InstanceIDToFileReference(InstanceID id, SerializedPPtr& out)
{
    out = SerializedPPtr();
    Mutex::AutoLock lock(m_FileMutex);
    SerializedObjectIdentifier identifier;
    if (id == 0 || !m_Remapper->InstanceIDToIdentifier(id, identifier))
        return;
    const int32_t writing = m_ActiveFile[1];
    if (writing == -1 || static_cast<size_t>(writing) >= m_Files.size())
    {
        // Outside any file write the reference carries the global file index + 1.
        out.m_FileID = identifier.serializedFileIndex + 1;
        out.m_PathID = identifier.localIdentifierInFile;
        return;
    }
    std::vector<std::pair<int32_t, int32_t>>& globalToLocal = m_GlobalToLocal[static_cast<size_t>(writing)];
    std::vector<std::pair<int32_t, int32_t>>& localToGlobal = m_LocalToGlobal[static_cast<size_t>(writing)];
    if (SortedFind(localToGlobal, 0) == -1)
    {
        // A file written before it was ever opened: it is its own reference 0.
        SortedInsert(globalToLocal, writing, 0);
        SortedInsert(localToGlobal, 0, writing);
    }
    int32_t fileID = SortedFind(globalToLocal, identifier.serializedFileIndex);
    if (fileID == -1)
    {
        SerializedObjectFile* file = m_Files[static_cast<size_t>(writing)].file;
        if (file != nullptr)
        {
            file->AddExternal(FileIndexToFileIdentifier(identifier.serializedFileIndex));
            fileID = static_cast<int32_t>(file->GetExternalCount());
        }
        else
        {
            // No file object to hold the reference: the translation table is the list of references.
            fileID = static_cast<int32_t>(localToGlobal.size());
        }
        SortedInsert(globalToLocal, identifier.serializedFileIndex, fileID);
        SortedInsert(localToGlobal, fileID, identifier.serializedFileIndex);
    }
    out.m_FileID = fileID;
    out.m_PathID = identifier.localIdentifierInFile;
}

void SerializedObjectManager::SetActiveFile(int slot, int32_t fileIndex)
{
    Mutex::AutoLock lock(m_FileMutex);
    m_ActiveFile[slot] = fileIndex;
}

void SerializedObjectManager::ClearActiveFile(int slot)
{
    Mutex::AutoLock lock(m_FileMutex);
    m_ActiveFile[slot] = -1;
}

void SerializedObjectManager::ForgetInstanceID(InstanceID id)
{
    Mutex::AutoLock lock(m_FileMutex);
    m_Remapper->ForgetInstanceID(id);
}

bool SerializedObjectManager::ForgetFileInstanceIDs(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, false);
    if (fileIndex == -1)
        return false;
    dynamic_array<InstanceID> forgotten(kMemTempAlloc);
    m_Remapper->ForgetFileInstanceIDs(fileIndex, forgotten);
    return true;
}

void SerializedObjectManager::BindInstanceID(InstanceID id, const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_FileMutex);
    m_Remapper->BindInstanceID(id, identifier);
}

void SerializedObjectManager::CollectLoadedInstanceIDs(int32_t fileIndex, std::set<InstanceID>& out)
{
    Mutex::AutoLock lock(m_FileMutex);
    ObjectMapAutoLock mapLock;
    m_Remapper->VisitFile(fileIndex, [&](InstanceID id) {
        if (FindInstanceIDInObjectMap(id) != nullptr)
            out.insert(id);
    });
}

bool SerializedObjectManager::PreallocateInstanceIDs(int64_t highestLocalIdentifier, int32_t fileIndex)
{
    Mutex::AutoLock lock(m_FileMutex);
    return m_Remapper->PreallocateInstanceIDs(highestLocalIdentifier, fileIndex);
}

void SerializedObjectManager::EndPreallocation()
{
    Mutex::AutoLock lock(m_FileMutex);
    m_Remapper->EndPreallocation();
}

int32_t SerializedObjectManager::GetHighestInstanceID()
{
    Mutex::AutoLock lock(m_FileMutex);
    return m_Remapper->GetHighestInstanceID();
}

// ---------------------------------------------------------------------------------------------------------------
// Locking and control

void SerializedObjectManager::Lock(int32_t flags)
{
    if ((flags & kManagerLockFile) != 0)
        m_FileMutex.Lock();
    if ((flags & kManagerLockIntegration) != 0)
        m_IntegrationMutex.Lock();
}

void SerializedObjectManager::Unlock(int32_t flags)
{
    if ((flags & kManagerLockIntegration) != 0)
        m_IntegrationMutex.Unlock();
    if ((flags & kManagerLockFile) != 0)
        m_FileMutex.Unlock();
}

bool SerializedObjectManager::TryLockIntegration()
{
    return m_IntegrationMutex.TryLock();
}

void SerializedObjectManager::SetProduceCallback(ProduceCallback callback, void* userData)
{
    Mutex::AutoLock lock(m_FileMutex);
    m_ProduceCallback = callback;
    m_ProduceUserData = userData;
}
