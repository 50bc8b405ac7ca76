// The object side of the serialized-object manager: producing objects of files, reading their fields,
// integrating them through the awake queue, and the batch loads of the loading thread.
#include "Runtime/Serialize/SerializedObjectManager.h"

#include <algorithm>

#include "Runtime/Containers/RadixSort.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kCouldNotProduceClassFormat = "Could not produce class with ID %d.";
const char* const kCouldNotProduceNullTypeMessage = "Could not produce class with NULL type.";
const char* const kRecursiveSerializationMessage =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either. See stacktrace.)";
const char* const kReloadNotOnDiskMessage = "Trying to reload asset from disk that is not stored on disk";
const char* const kReloadCantFindObjectMessage = "Trying to reload asset but can't find object on disk";

namespace
{
Type s_ScriptReferenceAttribute;
}

const Type* GetScriptReferenceAttributeType()
{
    return &s_ScriptReferenceAttribute;
}

// ---------------------------------------------------------------------------------------------------------------
// Pending table

Object* SerializedObjectManager::FindPendingObject(InstanceID id, ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
    auto found = m_Pending.find(id);
    return found != m_Pending.end() ? found->second.object : nullptr;
}

Object* SerializedObjectManager::FindLoadedPendingObject(InstanceID id)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto found = m_Pending.find(id);
    return found != m_Pending.end() && found->second.isLoaded ? found->second.object : nullptr;
}

uint32_t SerializedObjectManager::GetPendingObjectCount()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_Pending.size();
}

PendingLoadEntry* SerializedObjectManager::CreatePendingObject(SerializedObjectFile& file, int32_t fileIndex,
                                                               int64_t localIdentifier, InstanceID id,
                                                               bool readRequested, ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
    auto found = m_Pending.find(id);
    if (found != m_Pending.end())
    {
        if (readRequested)
            found->second.readRequested = 1;
        return &found->second;
    }
    Object* object = ProduceObjectFromFile(file, fileIndex, localIdentifier, id, scope.State());
    if (object == nullptr)
        return nullptr;
    // Production may have run callbacks that touched the table: insert afresh.
    PendingLoadEntry& entry = m_Pending[id];
    entry = PendingLoadEntry{id, object, 0, static_cast<uint8_t>(readRequested ? 1 : 0)};
    return &entry;
}

InstanceID SerializedObjectManager::FindScriptObject(int32_t fileIndex, const SerializedPPtr& script,
                                                     Object*& scriptObject, ManagerLockState lockState)
{
    InstanceID scriptID = 0;
    ResolveFileReference(fileIndex, script, scriptID, lockState);
    scriptObject = nullptr;
    if (scriptID == 0)
        return 0;
    Object* candidate = nullptr;
    auto pending = m_Pending.find(scriptID);
    if (pending != m_Pending.end())
        candidate = pending->second.object;
    if (candidate == nullptr)
    {
        ObjectMapAutoLock lock;
        candidate = FindInstanceIDInObjectMap(scriptID);
    }
    if (candidate != nullptr && candidate->Is<MonoScript>())
        scriptObject = candidate;
    return scriptID;
}

Object* SerializedObjectManager::ProduceObjectFromFile(SerializedObjectFile& file, int32_t fileIndex,
                                                       int64_t localIdentifier, InstanceID id,
                                                       ManagerLockState lockState)
{
    const Type* type = nullptr;
    SerializedPPtr script;
    MemoryLabel label = kMemSerialization;
    if (!file.GetObjectTypeAndScript(localIdentifier, type, script, label))
        return nullptr;
    Object* object = ProduceObject(Object::GetClassType(), type, id, label, kCreateObjectFromNonMainThread);
    if (object == nullptr)
    {
        if (type != nullptr)
            ErrorString(Format(kCouldNotProduceClassFormat, type->GetPersistentTypeID()).c_str());
        else
            ErrorString(kCouldNotProduceNullTypeMessage);
        return nullptr;
    }
    if (script.m_PathID == 0)
    {
        if (m_ProduceCallback != nullptr)
        {
            if (ManagedObject* wrapper = m_ProduceCallback(m_ProduceUserData, id, type, object))
                BindManagedWrapper(wrapper, object);
        }
        return object;
    }
    if (object->Is<MonoBehaviour>())
    {
        Object* scriptObject = nullptr;
        const InstanceID scriptID = FindScriptObject(fileIndex, script, scriptObject, lockState);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        behaviour->SetScriptInstanceID(scriptID);
        ManagedObject* instance = m_ProduceCallback != nullptr ? m_ProduceCallback(m_ProduceUserData, id, type, object) : nullptr;
        MonoScript* monoScript = static_cast<MonoScript*>(scriptObject);
        MonoBehaviour::AttachScriptOnLoad(behaviour, MonoScript::GetClass(monoScript), instance, monoScript);
        return object;
    }
    const void* attribute = type->FindAttribute(GetScriptReferenceAttributeType());
    if (attribute != nullptr)
    {
        const ScriptReferenceAttributeData& data = *static_cast<const ScriptReferenceAttributeData*>(attribute);
        Object* scriptObject = nullptr;
        InstanceID scriptID = FindScriptObject(fileIndex, script, scriptObject, lockState);
        if (scriptObject == nullptr)
            scriptID = 0;
        if (data.getReceiver != nullptr)
        {
            if (ScriptReferenceReceiver* receiver = data.getReceiver(object))
                receiver->SetScriptInstanceID(&scriptID);
        }
    }
    return object;
}

void SerializedObjectManager::MarkPendingObjectLoaded(InstanceID id, Object* object)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    object->PrepareResourceData();
    auto found = m_Pending.find(id);
    if (found != m_Pending.end())
        found->second.isLoaded = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Producing and reading

Object* SerializedObjectManager::LoadObject(InstanceID id, ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockFile | kManagerLockIntegration);
    {
        ObjectMapAutoLock lock;
        if (Object* live = FindInstanceIDInObjectMap(id))
            return live;
    }
    if (Object* pending = FindPendingObject(id, scope.State()))
        return pending;
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
        return nullptr;
    SerializedObjectFile* file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile, scope.State());
    if (file == nullptr)
        return nullptr;
    PendingLoadEntry* entry = CreatePendingObject(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile,
                                                  id, false, scope.State());
    return entry != nullptr ? entry->object : nullptr;
}

Object* SerializedObjectManager::ReadObjectFromIdentifier(InstanceID id, const LoadRecord& record,
                                                          ManagerLockState lockState)
{
    SerializedObjectFile* file = nullptr;
    {
        ManagerLockScope scope(*this, lockState, kManagerLockFile);
        file = GetFileContainingObject(record.fileIndex, record.localIdentifier, scope.State());
    }
    if (file == nullptr)
        return nullptr;
    return ReadObjectFromFile(*file, id, record, true, lockState);
}

Object* SerializedObjectManager::ReadObjectFromFile(SerializedObjectFile& file, InstanceID id, const LoadRecord& record,
                                                    bool persistent, ManagerLockState lockState)
{
    // The file stays alive across the produce step even if the table drops it meanwhile.
    file.AddRef();
    PendingLoadEntry* entry = CreatePendingObject(file, record.fileIndex, record.localIdentifier, id, true, lockState);
    Object* object = entry != nullptr ? entry->object : nullptr;
    if (object == nullptr)
    {
        file.Release();
        return nullptr;
    }
    {
        ManagerLockScope scope(*this, lockState, kManagerLockFile);
        m_ActiveFile[0] = record.fileIndex;
        file.ReadObject(record.localIdentifier, 1, persistent, nullptr, nullptr, *object);
        m_ActiveFile[0] = -1;
    }
    file.Release();
    MarkPendingObjectLoaded(id, object);
    return object;
}

LoadRecord SerializedObjectManager::MakeLoadRecord(InstanceID id)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
        return LoadRecord{-1, 0, 0};
    return LoadRecord{identifier.serializedFileIndex, identifier.localIdentifierInFile, id};
}

void SerializedObjectManager::SortLoadRecords(dynamic_array<LoadRecord>& records)
{
    std::sort(records.begin(), records.end(), [](const LoadRecord& a, const LoadRecord& b) {
        if (a.fileIndex != b.fileIndex)
            return a.fileIndex < b.fileIndex;
        return a.localIdentifier < b.localIdentifier;
    });
}

Object* SerializedObjectManager::LoadObjectFromDisk(InstanceID id, ManagerLockState lockState)
{
    {
        ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
        auto found = m_Pending.find(id);
        if (found != m_Pending.end() && found->second.readRequested)
            return found->second.object;
    }
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    const LoadRecord record = MakeLoadRecord(id);
    if (record.instanceID == 0)
        return nullptr;
    return ReadObjectFromIdentifier(id, record, scope.State());
}

Object* SerializedObjectManager::ReadPersistentObject(InstanceID id)
{
    {
        m_IntegrationMutex.Lock();
        auto found = m_Pending.find(id);
        if (found != m_Pending.end() && found->second.isLoaded)
        {
            Object* object = found->second.object;
            m_Pending.erase(found);
            Object::RegisterInstanceIDLocked(object);
            m_IntegrationMutex.Unlock();
            AwakeQueue::AwakeObject(object, AwakeQueue::kAwakeFromLoadDefault);
            return object;
        }
        m_IntegrationMutex.Unlock();
    }
    Mutex::AutoLock lock(m_FileMutex);
    if (m_ActiveFile[0] != -1)
    {
        ErrorString(kRecursiveSerializationMessage);
        return nullptr;
    }
    Object* object = LoadObjectFromDisk(id, kManagerLockFile);
    if (object != nullptr)
        LoadAndIntegrateAllPendingObjects(kManagerLockFile);
    return object;
}

Object* SerializedObjectManager::LoadObjectForInstanceID(InstanceID id)
{
    if (id <= 0)
        return nullptr;
    return ReadPersistentObject(id);
}

void SerializedObjectManager::LoadRemainingPendingObjects(ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    dynamic_array<LoadRecord> records(kMemTempAlloc);
    while (!IsStopRequested())
    {
        records.clear();
        records.reserve(100);
        {
            ManagerLockScope integration(*this, scope.State(), kManagerLockIntegration);
            for (auto& pending : m_Pending)
            {
                if (pending.second.readRequested == 0)
                    records.push_back(LoadRecord{-1, 0, pending.second.instanceID});
            }
        }
        if (records.empty())
            return;
        for (LoadRecord& record : records)
        {
            // An id the remapper forgot keeps its id here (to be marked below) with file index -1.
            const InstanceID id = record.instanceID;
            record = MakeLoadRecord(id);
            record.instanceID = id;
        }
        SortLoadRecords(records);
        for (const LoadRecord& record : records)
        {
            if (IsStopRequested())
                return;
            const InstanceID id = record.instanceID;
            if (record.fileIndex == -1 || ReadObjectFromIdentifier(id, record, scope.State()) == nullptr)
            {
                // A shell that cannot be read (its id was forgotten, its file is gone or the object was
                // destroyed) must not be collected again forever: it is integrated as produced.
                ManagerLockScope integration(*this, scope.State(), kManagerLockIntegration);
                auto found = m_Pending.find(id);
                if (found != m_Pending.end())
                    found->second.readRequested = 1;
            }
        }
    }
}

void SerializedObjectManager::LoadAndIntegrateAllPendingObjects(ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockFile | kManagerLockIntegration);
    while (!m_Pending.empty())
    {
        LoadRemainingPendingObjects(scope.State());
        IntegrateAllPendingObjects();
    }
}

void SerializedObjectManager::IntegrateAllPendingObjects()
{
    AwakeQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        // The table hands the objects out in hash order, scattered over the heap. Their ids are in the table
        // itself: the objects are put in id order first (the order the queue awakes them in, and for a loaded
        // file the order they were made in, so mostly the order they lie in memory), and only then touched.
        const uint32_t count = m_Pending.size();
        dynamic_array<Object*> objects(kMemTempAlloc);
        dynamic_array<uint64_t> order(kMemTempAlloc);
        dynamic_array<uint64_t> scratch(kMemTempAlloc);
        objects.reserve(count);
        order.reserve(count);
        for (auto& pending : m_Pending)
        {
            if (pending.second.object != nullptr)
            {
                order.push_back(MakeRadixSortEntry(SignedRadixSortKey(pending.first), objects.size()));
                objects.push_back(pending.second.object);
            }
        }
        m_Pending.clear();
        scratch.resize_uninitialized(order.size());
        RadixSortByUpperKey(order.data(), scratch.data(), order.size());
        queue.Reserve(objects.size());
        constexpr uint32_t kPrefetchDistance = 8;
        for (uint32_t i = 0; i < order.size(); ++i)
        {
            if (i + kPrefetchDistance < order.size())
                __builtin_prefetch(objects[static_cast<uint32_t>(order[i + kPrefetchDistance])]);
            queue.Add(objects[static_cast<uint32_t>(order[i])]);
        }
    }
    queue.SortAll();
    queue.RegisterAll();
    queue.AwakeAllSorted();
}

void SerializedObjectManager::IntegratePendingObject(InstanceID id)
{
    auto found = m_Pending.find(id);
    if (found == m_Pending.end() || !found->second.isLoaded)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    Object* object = found->second.object;
    m_Pending.erase(found);
    Object::RegisterInstanceIDLocked(object);
    m_IntegrationMutex.Unlock();
    AwakeQueue::AwakeObject(object, AwakeQueue::kAwakeFromLoadDefault);
}

Object* SerializedObjectManager::TakeLoadedPendingObject(InstanceID id)
{
    auto found = m_Pending.find(id);
    if (found == m_Pending.end() || !found->second.isLoaded)
        return nullptr;
    Object* object = found->second.object;
    m_Pending.erase(found);
    Object::RegisterInstanceIDLocked(object);
    return object;
}

void SerializedObjectManager::CheckPendingObjectConsistency(InstanceID id)
{
    auto found = m_Pending.find(id);
    Object* object = found != m_Pending.end() && found->second.isLoaded ? found->second.object : nullptr;
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        object->CheckConsistency();
}

bool SerializedObjectManager::ReloadFromDisk(Object* object)
{
    Mutex::AutoLock lock(m_FileMutex);
    const InstanceID id = object->GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
    {
        ReportLogMessage(kReloadNotOnDiskMessage, kLogModeError, __FILE__, __LINE__, id);
        return false;
    }
    SerializedObjectFile* file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile, kManagerLockFile);
    if (file == nullptr)
    {
        ReportLogMessage(kReloadCantFindObjectMessage, kLogModeError, __FILE__, __LINE__, id);
        return false;
    }
    m_ActiveFile[0] = identifier.serializedFileIndex;
    file->ReadObject(identifier.localIdentifierInFile, 1, true, nullptr, nullptr, *object);
    object->PrepareResourceData();
    m_ActiveFile[0] = -1;
    AwakeQueue::AwakeObject(object, AwakeQueue::kAwakeFromLoadDefault);
    LoadAndIntegrateAllPendingObjects(kManagerLockFile);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Batch loading

void SerializedObjectManager::TakePendingObjects(const InstanceID* ids, int count, AwakeQueue& queue,
                                                 ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
    queue.Reserve(static_cast<uint32_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        auto found = m_Pending.find(ids[i]);
        if (found == m_Pending.end())
            continue;
        if (found->second.object != nullptr)
            queue.Add(found->second.object);
        m_Pending.erase(found);
    }
}

void SerializedObjectManager::CollectPendingInstanceIDs(dynamic_array<InstanceID>& out, ManagerLockState lockState)
{
    AwakeQueue queue(kMemTempAlloc);
    {
        ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
        for (auto& pending : m_Pending)
        {
            if (pending.second.object != nullptr)
                queue.Add(pending.second.object);
        }
    }
    queue.CollectInstanceIDs(out);
}

bool SerializedObjectManager::HasUnreadPendingObjects(ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
    for (auto& pending : m_Pending)
    {
        if (pending.second.readRequested == 0)
            return true;
    }
    return false;
}

void SerializedObjectManager::FilterLoadedInstanceIDs(InstanceID* ids, int count, ManagerLockState lockState)
{
    {
        ManagerLockScope scope(*this, lockState, kManagerLockIntegration);
        for (int i = 0; i < count; ++i)
        {
            if (m_Pending.find(ids[i]) != m_Pending.end())
                ids[i] = 0;
        }
    }
    ObjectMapAutoLock lock;
    ZeroLoadedInstanceIDs(ids, count);
}

void SerializedObjectManager::LoadObjectsThreaded(const InstanceID* ids, int count, LoadProgress& progress,
                                                  bool sortByFile)
{
    if (count <= 0)
        return;
    ManagerLockScope scope(*this, kManagerLockNone, kManagerLockFile);
    dynamic_array<InstanceID> filtered(kMemTempAlloc);
    filtered.assign(ids, ids + count);
    FilterLoadedInstanceIDs(filtered.data(), count, scope.State());
    dynamic_array<LoadRecord> records(kMemTempAlloc);
    records.reserve(static_cast<uint32_t>(count));
    for (InstanceID id : filtered)
        records.push_back(id != 0 ? MakeLoadRecord(id) : LoadRecord{-1, 0, 0});
    if (sortByFile)
        SortLoadRecords(records);
    for (const LoadRecord& record : records)
    {
        if (IsStopRequested())
            break;
        progress.Step();
        if (record.instanceID == 0)
            continue;
        if (Object* object = ReadObjectFromIdentifier(record.instanceID, record, scope.State()))
            progress.Call(object);
    }
    LoadRemainingPendingObjects(scope.State());
}

void SerializedObjectManager::ReadFileObjects(SerializedObjectFile& file, int32_t fileIndex,
                                              const int64_t* localIdentifiers, const InstanceID* ids, int count,
                                              bool persistent, LoadProgress& progress, ManagerLockState lockState)
{
    // Each object is produced, read and marked loaded as ReadObjectFromFile does it, with the integration mutex
    // held from marking one object to producing the next (one hold per object instead of two); it is let go
    // while an object reads its fields and while the progress callbacks run. The caller holds a reference to
    // the file and the file mutex.
    const bool takeIntegration = (lockState & kManagerLockIntegration) == 0;
    const ManagerLockState held = lockState | kManagerLockIntegration;
    if (takeIntegration)
        m_IntegrationMutex.Lock();
    // The whole file lands in the pending table: it is grown once up front rather than on the way.
    m_Pending.reserve_free(static_cast<uint32_t>(std::max(count, 0)));
    constexpr int kPrefetchDistance = 4;
    for (int i = 0; i < count; ++i)
    {
        if (IsStopRequested())
            break;
        progress.Step();
        const InstanceID id = ids[i];
        if (id == 0)
            continue;
        if (i + kPrefetchDistance < count)
            m_Pending.prefetch(ids[i + kPrefetchDistance]);
        PendingLoadEntry* entry = CreatePendingObject(file, fileIndex, localIdentifiers[i], id, true, held);
        Object* object = entry != nullptr ? entry->object : nullptr;
        if (object == nullptr)
            continue;
        if (takeIntegration)
            m_IntegrationMutex.Unlock();
        m_ActiveFile[0] = fileIndex;
        file.ReadObject(localIdentifiers[i], 1, persistent, nullptr, nullptr, *object);
        m_ActiveFile[0] = -1;
        if (takeIntegration)
            m_IntegrationMutex.Lock();
        object->PrepareResourceData();
        auto found = m_Pending.find(id);
        if (found != m_Pending.end())
            found->second.isLoaded = 1;
        if (!progress.callbacks.empty())
        {
            if (takeIntegration)
                m_IntegrationMutex.Unlock();
            progress.Call(object);
            if (takeIntegration)
                m_IntegrationMutex.Lock();
        }
    }
    if (takeIntegration)
        m_IntegrationMutex.Unlock();
}

int32_t SerializedObjectManager::LoadFileCompletelyThreaded(const CoreString& path, const int64_t* localIdentifiers,
                                                            InstanceID* outIDs, int count, int32_t options,
                                                            LoadProgress& progress, ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    const bool savedLoadReferences = m_LoadReferencesImmediately;
    if ((options & 2) != 0)
        m_LoadReferencesImmediately = true;
    const int32_t fileIndex = PathToFileIndex(path, true);
    SerializedObjectFile* file = fileIndex >= 0 ? OpenFile(fileIndex).file : nullptr;
    if (file == nullptr)
    {
        m_LoadReferencesImmediately = savedLoadReferences;
        return 1;
    }
    file->AddRef();

    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<InstanceID> ownIDs(kMemTempAlloc);
    if (count == -1)
    {
        ListObjectsInFile(path, listed);
        localIdentifiers = listed.data();
        count = static_cast<int>(listed.size());
        progress.total += static_cast<float>(count);
        ownIDs.resize_initialized(listed.size(), 0);
        outIDs = ownIDs.data();
    }
    else if (outIDs == nullptr)
    {
        ownIDs.resize_initialized(static_cast<uint32_t>(std::max(count, 0)), 0);
        outIDs = ownIDs.data();
    }

    const bool sceneObjects = (options & kLoadFileSceneObjects) != 0;
    bool preallocating = false;
    if ((options & 1) != 0)
    {
        int64_t highest = 0;
        bool allNonNegative = true;
        for (int i = 0; i < count; ++i)
        {
            highest = std::max(highest, localIdentifiers[i]);
            allNonNegative = allNonNegative && localIdentifiers[i] >= 0;
        }
        // A negative identifier or a range past the largest id: ids are handed out one by one instead.
        preallocating = allNonNegative && m_Remapper->PreallocateInstanceIDs(highest, fileIndex);
    }
    if (preallocating)
    {
        for (int i = 0; i < count; ++i)
            outIDs[i] = m_Remapper->GetRangeFirst() + 2 * static_cast<int32_t>(localIdentifiers[i]);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            outIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{fileIndex, localIdentifiers[i]});
        FilterLoadedInstanceIDs(outIDs, count, scope.State());
    }

    ReadFileObjects(*file, fileIndex, localIdentifiers, outIDs, count, !preallocating && !sceneObjects, progress,
                    scope.State());
    LoadRemainingPendingObjects(scope.State());
    // Scene objects keep no file identity, whether their ids came from the range or one by one.
    for (int i = 0; sceneObjects && !preallocating && i < count; ++i)
    {
        if (outIDs[i] != 0)
            m_Remapper->ForgetInstanceID(outIDs[i]);
    }
    if (preallocating)
        m_Remapper->EndPreallocation();
    m_LoadReferencesImmediately = savedLoadReferences;
    file->Release();
    return 0;
}

int32_t SerializedObjectManager::LoadFileCompletely(const CoreString& path)
{
    ManagerLockScope scope(*this, kManagerLockNone, kManagerLockFile);
    LoadProgress progress;
    const int32_t result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, 0, progress, scope.State());
    IntegrateAllPendingObjects();
    return result;
}
