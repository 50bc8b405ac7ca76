// The file side of the serialized-object manager: opening files on demand with their side-file images,
// streams inside other files, path remapping, unloading, destroyed objects and the queries built on them.
#include "Runtime/Serialize/SerializedObjectManager.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Loading/CacheReaderBase.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kStreamAlreadyLoadedMessage = "Tryng to load a stream which is already loaded.";
const char* const kUnloadUnusedFilesFormat = "Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n";
const char* const kUnknownLoadErrorFormat = "Unknown error occurred while loading '%s'.";
const char* const kVersionTooNewLoadErrorFormat =
    "Failed to load '%s' because its serialized file version is higher than what this version of Tolvo supports.";
const char* const kResourceImageSuffixShared = "resG";
const char* const kResourceImageSuffixResource = "res";

namespace
{
bool IsDefaultResourceName(const CoreString& path)
{
    return StrICmp(path.c_str(), kDefaultResourcesPath) == 0 || StrICmp(path.c_str(), kEditorDefaultResourcesPath) == 0;
}

ResourceImage* MakeResourceImage(const CoreString& path, const char* suffix)
{
    CoreString imagePath(path);
    imagePath += suffix;
    if (!IsFileCreated(imagePath))
        return nullptr;
    return TOLVO_NEW(ResourceImage, kMemFile)(imagePath);
}

SerializedObjectFile* NewSerializedFile()
{
    return new (MallocWithLabel(sizeof(SerializedObjectFile), alignof(SerializedObjectFile), kMemSerialization,
                                kAllocateOptionNone, __FILE__, __LINE__)) SerializedObjectFile(kMemSerialization);
}

bool ContainsIdentifier(const dynamic_array<int64_t>* list, int64_t localIdentifier)
{
    return list != nullptr && std::find(list->begin(), list->end(), localIdentifier) != list->end();
}
}

bool SerializedObjectManager::ReadScriptReference(const TypeTree& root, uint32_t base, CacheReaderBase& reader,
                                                  bool swap, SerializedPPtr& out)
{
    return ::ReadScriptReference(root, base, reader.GetLength(), reader, swap, out);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

void SerializedObjectManager::RegisterExternalReferences(int32_t fileIndex)
{
    SerializedFileEntry& entry = m_Files[static_cast<size_t>(fileIndex)];
    SerializedObjectFile& file = *entry.file;
    entry.highestLocalIdentifier = std::max(entry.highestLocalIdentifier, file.GetHighestLocalIdentifier());
    for (uint32_t i = 0; i < file.GetExternalCount(); ++i)
    {
        const int32_t target = FileIdentifierToFileIndex(file.GetExternal(i), true);
        // The tables may have grown with the new index: index them only now.
        SortedInsert(m_GlobalToLocal[static_cast<size_t>(fileIndex)], target, static_cast<int32_t>(i + 1));
        SortedInsert(m_LocalToGlobal[static_cast<size_t>(fileIndex)], static_cast<int32_t>(i + 1), target);
    }
    SortedInsert(m_GlobalToLocal[static_cast<size_t>(fileIndex)], fileIndex, 0);
    SortedInsert(m_LocalToGlobal[static_cast<size_t>(fileIndex)], 0, fileIndex);
}

SerializedFileEntry& SerializedObjectManager::OpenFile(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_FileMutex);
    SerializedFileEntry* entry = &m_Files[static_cast<size_t>(fileIndex)];
    if (entry->file != nullptr)
        return *entry;
    const CoreString path = FileIndexToPath(fileIndex);
    if (path.empty())
        return *entry;
    const CoreString resolved = ResolvePath(path);
    if (!IsFileCreated(resolved))
        return *entry;
    const uint32_t flags = IsDefaultResourceName(path) ? static_cast<uint32_t>(kSerializeBuiltinResources) : 0u;
    SerializedObjectFile* file = NewSerializedFile();
    ResourceImage* images[kResourceGroupCount] = {MakeResourceImage(resolved, kResourceImageSuffixShared),
                                                  MakeResourceImage(resolved, kResourceImageSuffixResource), nullptr};
    const int32_t result = file->Open(resolved, images, kSerializedFileCacheBlockSize, false, flags, 0, -1);
    entry->openResult = result;
    if (result != kSerializedFileOpenSuccess)
    {
        file->Release();
        return *entry;
    }
    entry->file = file;
    RegisterExternalReferences(fileIndex);
    // Registering references may have grown the table.
    return m_Files[static_cast<size_t>(fileIndex)];
}

SerializedObjectFile* SerializedObjectManager::GetSerializedFile(int32_t fileIndex, ManagerLockState lockState)
{
    if (fileIndex == -1)
        return nullptr;
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size())
        return nullptr;
    return OpenFile(fileIndex).file;
}

SerializedObjectFile* SerializedObjectManager::GetSerializedFileForPath(const CoreString& path,
                                                                        ManagerLockState lockState)
{
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    return GetSerializedFile(PathToFileIndex(path, true), scope.State());
}

SerializedFileEntry* SerializedObjectManager::GetFileEntryForPath(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, true);
    return fileIndex >= 0 ? &OpenFile(fileIndex) : nullptr;
}

bool SerializedObjectManager::HasStreamForPath(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    const SerializedFileEntry* entry = GetFileEntry(PathToFileIndex(path, false));
    return entry != nullptr && entry->file != nullptr;
}

const SerializedFileEntry* SerializedObjectManager::GetFileEntry(int32_t fileIndex) const
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size())
        return nullptr;
    return &m_Files[static_cast<size_t>(fileIndex)];
}

bool SerializedObjectManager::LoadStream(const CoreString& registeredPath, const CoreString& filePath, uint32_t flags,
                                         uint32_t offset, int64_t size)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(registeredPath, true);
    if (m_Files[static_cast<size_t>(fileIndex)].file != nullptr)
    {
        ErrorString(kStreamAlreadyLoadedMessage);
        return false;
    }
    if (!IsFileCreated(filePath))
        return false;
    SerializedObjectFile* file = NewSerializedFile();
    const int32_t result = file->Open(filePath, nullptr, kSerializedFileCacheBlockSize, false, flags, offset, size);
    m_Files[static_cast<size_t>(fileIndex)].openResult = result;
    if (result != kSerializedFileOpenSuccess)
    {
        file->Release();
        return false;
    }
    file->SetOpenedFromStream(true);
    m_Files[static_cast<size_t>(fileIndex)].file = file;
    RegisterExternalReferences(fileIndex);
    Mutex::AutoLock streamLock(m_StreamMutex);
    m_Streams.insert(registeredPath);
    return true;
}

bool SerializedObjectManager::IsFileLoaded(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, false);
    return fileIndex >= 0 && m_Files[static_cast<size_t>(fileIndex)].file != nullptr;
}

bool SerializedObjectManager::IsStreamLoaded(const CoreString& path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    return m_Streams.find(path) != m_Streams.end();
}

// ---------------------------------------------------------------------------------------------------------------
// Unloading

void SerializedObjectManager::CloseFile(int32_t fileIndex)
{
    SerializedFileEntry& entry = m_Files[static_cast<size_t>(fileIndex)];
    if (entry.file != nullptr)
        entry.file->Release();
    entry.file = nullptr;
    m_GlobalToLocal[static_cast<size_t>(fileIndex)].clear();
    m_LocalToGlobal[static_cast<size_t>(fileIndex)].clear();
}

void SerializedObjectManager::UnloadFile(const CoreString& path, bool forgetDestroyedObjects)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, false);
    if (fileIndex < 0 || m_Files[static_cast<size_t>(fileIndex)].file == nullptr)
        return;
    SerializedFileEntry& entry = m_Files[static_cast<size_t>(fileIndex)];
    if (forgetDestroyedObjects && entry.destroyedObjects != nullptr)
    {
        TOLVO_DELETE(entry.destroyedObjects, kMemSerialization);
        entry.destroyedObjects = nullptr;
    }
    CloseFile(fileIndex);
    Mutex::AutoLock streamLock(m_StreamMutex);
    m_Streams.erase(path);
}

void SerializedObjectManager::UnloadUnusedFiles()
{
    Mutex::AutoLock lock(m_FileMutex);
    int closed = 0;
    int stillOpen = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        SerializedFileEntry& entry = m_Files[i];
        if (entry.file == nullptr)
            continue;
        if (entry.file->IsOpenedFromStream() || (entry.destroyedObjects != nullptr && !entry.destroyedObjects->empty()))
        {
            ++stillOpen;
            continue;
        }
        if (entry.destroyedObjects != nullptr)
        {
            TOLVO_DELETE(entry.destroyedObjects, kMemSerialization);
            entry.destroyedObjects = nullptr;
        }
        CloseFile(static_cast<int32_t>(i));
        ++closed;
    }
    ConsolePrintf(kUnloadUnusedFilesFormat, closed, stillOpen);
}

void SerializedObjectManager::UnloadAllFiles()
{
    Mutex::AutoLock lock(m_FileMutex);
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        if (m_Files[i].file != nullptr)
            CloseFile(static_cast<int32_t>(i));
    }
}

CoreString SerializedObjectManager::GetLoadError(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, true);
    if (fileIndex < 0)
        return Format(kUnknownLoadErrorFormat, path.c_str());
    const int32_t result = OpenFile(fileIndex).openResult;
    if (result == kSerializedFileOpenInvalid)
        return Format(kUnknownLoadErrorFormat, path.c_str());
    if (result == kSerializedFileOpenTooNew)
        return Format(kVersionTooNewLoadErrorFormat, path.c_str());
    return CoreString();
}

// ---------------------------------------------------------------------------------------------------------------
// Path remapping

namespace
{
typedef std::pair<CoreString, CoreString> PathRemap;

std::vector<PathRemap>::iterator FindRemapPosition(std::vector<PathRemap>& table, const CoreString& from)
{
    return std::lower_bound(table.begin(), table.end(), from, [](const PathRemap& entry, const CoreString& key) {
        return StrICmp(entry.first.c_str(), key.c_str()) < 0;
    });
}
}

void SerializedObjectManager::SetPathRemap(const CoreString& from, const CoreString& to)
{
    Mutex::AutoLock lock(m_FileMutex);
    auto position = FindRemapPosition(m_PathRemaps, from);
    const bool exists = position != m_PathRemaps.end() && StrICmp(position->first.c_str(), from.c_str()) == 0;
    if (to.empty())
    {
        if (exists)
            m_PathRemaps.erase(position);
        return;
    }
    if (!exists)
        m_PathRemaps.insert(position, PathRemap(from, to));
}

CoreString SerializedObjectManager::ResolvePath(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    auto position = FindRemapPosition(m_PathRemaps, path);
    if (position != m_PathRemaps.end() && StrICmp(position->first.c_str(), path.c_str()) == 0)
        return position->second;
    return PathToAbsolutePath(path);
}

// ---------------------------------------------------------------------------------------------------------------
// Objects in files

SerializedObjectFile* SerializedObjectManager::GetFileContainingObject(int32_t fileIndex, int64_t localIdentifier,
                                                                       ManagerLockState lockState)
{
    if (fileIndex == -1)
        return nullptr;
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size())
        return nullptr;
    SerializedFileEntry& entry = OpenFile(fileIndex);
    if (entry.file == nullptr || !entry.file->HasObject(localIdentifier) ||
        ContainsIdentifier(entry.destroyedObjects, localIdentifier))
        return nullptr;
    return entry.file;
}

bool SerializedObjectManager::IsObjectDestroyed(int32_t fileIndex, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileMutex);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size())
        return false;
    return ContainsIdentifier(m_Files[static_cast<size_t>(fileIndex)].destroyedObjects, localIdentifier);
}

void SerializedObjectManager::RecordDestroyedObject(InstanceID id)
{
    Mutex::AutoLock lock(m_FileMutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
        return;
    // Recorded whether or not the file can be opened right now, so that a file appearing later cannot bring
    // a destroyed object back.
    OpenFile(identifier.serializedFileIndex);
    SerializedFileEntry& entry = m_Files[static_cast<size_t>(identifier.serializedFileIndex)];
    if (entry.destroyedObjects == nullptr)
        entry.destroyedObjects = TOLVO_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
    entry.destroyedObjects->push_back(identifier.localIdentifierInFile);
}

void SerializedObjectManager::MakeObjectUnpersistent(InstanceID id, int mode)
{
    Mutex::AutoLock lock(m_FileMutex);
    Object* object = nullptr;
    {
        ObjectMapAutoLock mapLock;
        object = FindInstanceIDInObjectMap(id);
    }
    if (object != nullptr && !object->IsPersistent())
        return;
    if (mode == 1)
        RecordDestroyedObject(id);
    m_Remapper->ForgetInstanceID(id);
    if (object != nullptr)
        Object::SetIsPersistent(object, false);
}

bool SerializedObjectManager::IsObjectAvailable(InstanceID id)
{
    Mutex::AutoLock lock(m_FileMutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
        return false;
    SerializedObjectFile* file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile, kManagerLockFile);
    if (file == nullptr)
        return false;
    const Type* type = file->GetObjectType(identifier.localIdentifierInFile);
    return type != nullptr && !type->IsAbstract();
}

bool SerializedObjectManager::IsObjectInFile(const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_FileMutex);
    if (m_Remapper->IsIdentifierMapped(identifier))
        return true;
    if (identifier.serializedFileIndex < 0 || static_cast<size_t>(identifier.serializedFileIndex) >= m_Files.size())
        return false;
    SerializedObjectFile* file = OpenFile(identifier.serializedFileIndex).file;
    return file != nullptr && file->HasObject(identifier.localIdentifierInFile);
}

const Type* SerializedObjectManager::GetSerializedClassOfObject(const CoreString& path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileMutex);
    SerializedObjectFile* file = GetSerializedFile(PathToFileIndex(path, true), kManagerLockFile);
    return file != nullptr ? file->GetObjectType(localIdentifier) : nullptr;
}

void SerializedObjectManager::GetSerializedClass(InstanceID id, const Type*& type, SerializedObjectIdentifier& identifier,
                                                 ManagerLockState lockState)
{
    type = nullptr;
    ManagerLockScope scope(*this, lockState, kManagerLockFile);
    if (!m_Remapper->InstanceIDToIdentifier(id, identifier))
        return;
    SerializedObjectFile* file = GetSerializedFile(identifier.serializedFileIndex, scope.State());
    if (file != nullptr)
        type = file->GetObjectType(identifier.localIdentifierInFile);
}

const Type* SerializedObjectManager::GetSerializedClassOfInstanceID(InstanceID id)
{
    const Type* type = nullptr;
    SerializedObjectIdentifier identifier;
    GetSerializedClass(id, type, identifier, kManagerLockNone);
    return type;
}

const Type* SerializedObjectManager::GetClassOfInstanceID(InstanceID id)
{
    {
        ObjectMapAutoLock lock;
        if (Object* object = FindInstanceIDInObjectMap(id))
            return object->GetType();
    }
    return GetSerializedClassOfInstanceID(id);
}

void SerializedObjectManager::GetSerializedClasses(const dynamic_array<InstanceID>& ids, dynamic_array<const Type*>& types)
{
    Mutex::AutoLock lock(m_FileMutex);
    for (InstanceID id : ids)
    {
        const Type* type = nullptr;
        SerializedObjectIdentifier identifier;
        GetSerializedClass(id, type, identifier, kManagerLockFile);
        types.push_back(type);
    }
}

void SerializedObjectManager::GetSerializedClassesAndIdentifiers(const dynamic_array<InstanceID>& ids,
                                                                 dynamic_array<const Type*>& types,
                                                                 dynamic_array<SerializedObjectIdentifier>& identifiers)
{
    Mutex::AutoLock lock(m_FileMutex);
    for (InstanceID id : ids)
    {
        const Type* type = nullptr;
        SerializedObjectIdentifier identifier;
        GetSerializedClass(id, type, identifier, kManagerLockFile);
        types.push_back(type);
        identifiers.push_back(identifier);
    }
}

void SerializedObjectManager::ListObjectsInFile(const CoreString& path, dynamic_array<int64_t>& out)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, true);
    SerializedObjectFile* file = GetSerializedFile(fileIndex, kManagerLockFile);
    if (file == nullptr)
        return;
    const dynamic_array<int64_t>* destroyed = m_Files[static_cast<size_t>(fileIndex)].destroyedObjects;
    dynamic_array<int64_t> all(kMemTempAlloc);
    file->CollectLoadableObjectIDs(all);
    out.reserve(out.size() + all.size());
    for (int64_t id : all)
    {
        if (!ContainsIdentifier(destroyed, id))
            out.push_back(id);
    }
}

void SerializedObjectManager::ListObjectsAndClassesInFile(const CoreString& path, dynamic_array<int64_t>& ids,
                                                          dynamic_array<const Type*>& types)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, true);
    SerializedObjectFile* file = GetSerializedFile(fileIndex, kManagerLockFile);
    if (file == nullptr)
        return;
    const dynamic_array<int64_t>* destroyed = m_Files[static_cast<size_t>(fileIndex)].destroyedObjects;
    ids.reserve(ids.size() + file->GetObjects().size());
    types.reserve(types.size() + file->GetObjects().size());
    for (const ObjectTableEntry& object : file->GetObjects())
    {
        if (ContainsIdentifier(destroyed, object.localIdentifierInFile))
            continue;
        ids.push_back(object.localIdentifierInFile);
        types.push_back(file->GetTypes()[object.typeIndex].type);
    }
}

void SerializedObjectManager::CollectInstanceIDsInFile(const CoreString& path, std::set<InstanceID>& out)
{
    Mutex::AutoLock lock(m_FileMutex);
    dynamic_array<int64_t> ids(kMemTempAlloc);
    ListObjectsInFile(path, ids);
    const int32_t fileIndex = PathToFileIndex(path, true);
    for (int64_t id : ids)
        out.insert(m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier{fileIndex, id}));
    CollectLoadedInstanceIDs(fileIndex, out);
}

void SerializedObjectManager::CollectLoadedInstanceIDsOfFile(const CoreString& path, std::set<InstanceID>& out)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, false);
    if (fileIndex >= 0)
        CollectLoadedInstanceIDs(fileIndex, out);
}

void SerializedObjectManager::ClearHighestLocalIdentifier(const CoreString& path)
{
    Mutex::AutoLock lock(m_FileMutex);
    const int32_t fileIndex = PathToFileIndex(path, true);
    if (fileIndex >= 0)
        m_Files[static_cast<size_t>(fileIndex)].highestLocalIdentifier = 0;
}
