// The serialized-object manager: owner of every open serialized file and of the identity of every object
// that lives in one. It maps {file index, local identifier} to positive even `InstanceID`s and back,
// translates file references while files are read and written, opens, streams and unloads files, and loads
// objects in three steps (produce, read, integrate) through its pending-load table and the awake queue.
//
// Locks: file mutex, then integration mutex, then the object-map mutex; the stream mutex is taken last and
// alone. A `ManagerLockState` passed down a call chain says which of the first two the chain already holds:
// a callee takes only those whose bits are clear and releases exactly what it took.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"

class AwakeQueue;
class TypeTree;

typedef int32_t ManagerLockState;
enum : int32_t
{
    kManagerLockNone = 0,
    kManagerLockFile = 1,
    kManagerLockIntegration = 2
};

// Option of LoadFileCompletelyThreaded: the objects are a scene's, read without persistence.
enum : int32_t
{
    kLoadFileSceneObjects = 4
};

// Messages.
extern const char* const kCouldNotProduceClassFormat;      // "Could not produce class with ID %d."
extern const char* const kCouldNotProduceNullTypeMessage;  // "Could not produce class with NULL type."
extern const char* const kRecursiveSerializationMessage;   // "Recursive Serialization is not supported. ..."
extern const char* const kReloadNotOnDiskMessage;          // "Trying to reload asset from disk that is not stored on disk"
extern const char* const kReloadCantFindObjectMessage;     // "Trying to reload asset but can't find object on disk"
extern const char* const kStreamAlreadyLoadedMessage;      // "Tryng to load a stream which is already loaded."
extern const char* const kUnloadUnusedFilesFormat;         // "Unloading %d Unused Serialized files (...)\n"
extern const char* const kUnknownLoadErrorFormat;          // "Unknown error occurred while loading '%s'."
extern const char* const kVersionTooNewLoadErrorFormat;    // "Failed to load '%s' because its serialized file ..."
extern const char* const kResourceImageSuffixShared;       // "resG"
extern const char* const kResourceImageSuffixResource;     // "res"

struct SerializedFileEntry
{
    SerializedObjectFile* file = nullptr;
    int64_t highestLocalIdentifier = 0;
    dynamic_array<int64_t>* destroyedObjects = nullptr;
    int32_t openResult = 0;
};

struct PendingLoadEntry
{
    InstanceID instanceID;
    Object* object;
    uint8_t isLoaded;
    uint8_t readRequested;
};

// One object of a batch, in (file, local identifier) order.
struct LoadRecord
{
    int32_t fileIndex;
    int64_t localIdentifier;
    InstanceID instanceID;
};

// Classes other than MonoBehaviour that keep a script reference carry this attribute: its function gives the
// receiver of a produced object, whose SetScriptInstanceID gets the script's id.
class ScriptReferenceReceiver
{
public:
    virtual ~ScriptReferenceReceiver() = default;
    virtual void Unused1() {}
    virtual void Unused2() {}
    virtual void Unused3() {}
    virtual void SetScriptInstanceID(const InstanceID* id) = 0;
};
struct ScriptReferenceAttributeData
{
    ScriptReferenceReceiver* (*getReceiver)(Object* object);
};
const Type* GetScriptReferenceAttributeType();

class SerializedObjectManager
{
public:
    // Called for every object produced from a file; a non-null result becomes the object's managed wrapper.
    typedef ManagedObject* (*ProduceCallback)(void* userData, InstanceID id, const Type* type, Object* object);

    explicit SerializedObjectManager(MemoryLabel label);
    virtual ~SerializedObjectManager();
    SerializedObjectManager(const SerializedObjectManager&) = delete;
    SerializedObjectManager& operator=(const SerializedObjectManager&) = delete;

    // Paths and file indices (the concrete manager keeps the path table).
    virtual int32_t FileIdentifierToFileIndex(const FileIdentifier& identifier, bool create) = 0;
    virtual int32_t PathToFileIndex(const CoreString& path, bool create) = 0;
    virtual CoreString FileIndexToPath(int32_t index) const = 0;
    virtual FileIdentifier FileIndexToFileIdentifier(int32_t index) const = 0;
    uint32_t GetFileCount() const { return static_cast<uint32_t>(m_Files.size()); }

    // ---- Identities
    InstanceID PathAndLocalIDToInstanceID(const CoreString& path, int64_t localIdentifier);
    void FileIdentifierAndLocalIDToInstanceID(const FileIdentifier& identifier, int64_t localIdentifier,
                                              InstanceID& out, ManagerLockState lockState);
    InstanceID ObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToObjectIdentifier(InstanceID id, SerializedObjectIdentifier& out);
    int64_t InstanceIDToLocalIdentifier(InstanceID id);
    CoreString InstanceIDToPath(InstanceID id);
    void ResolveFileReference(int32_t fileIndex, const SerializedPPtr& reference, InstanceID& out,
                              ManagerLockState lockState);
    void ResolveActiveFileReference(const SerializedPPtr& reference, InstanceID& out, ManagerLockState lockState);
    void InstanceIDToFileReference(InstanceID id, SerializedPPtr& out);
    void SetActiveFile(int slot, int32_t fileIndex);
    void ClearActiveFile(int slot);
    int32_t GetActiveFile(int slot) const { return m_ActiveFile[slot]; }
    void ForgetInstanceID(InstanceID id);
    bool ForgetFileInstanceIDs(const CoreString& path);
    void BindInstanceID(InstanceID id, const SerializedObjectIdentifier& identifier);
    void CollectLoadedInstanceIDs(int32_t fileIndex, std::set<InstanceID>& out);
    bool PreallocateInstanceIDs(int64_t highestLocalIdentifier, int32_t fileIndex);
    void EndPreallocation();
    // The file-relative reference number of a global file index inside a file, -1 when it has none; and back.
    int32_t GlobalToLocalFileID(int32_t file, int32_t globalIndex);
    int32_t LocalToGlobalFileIndex(int32_t file, int32_t localFileID);
    // The global file indices of file's references 1, 2, ... in order (used by writers of files).
    void GetReferencedFiles(int32_t file, dynamic_array<int32_t>& out);
    int32_t GetHighestInstanceID();

    // ---- Locking and control
    void Lock(int32_t flags);
    void Unlock(int32_t flags);
    bool TryLockIntegration();
    void SetProduceCallback(ProduceCallback callback, void* userData);
    void RequestStop() { m_StopRequested = 1; }
    void ClearStop() { m_StopRequested = 0; }
    bool IsStopRequested() const { return m_StopRequested != 0; }
    void SetLoadReferencesImmediately(bool value) { m_LoadReferencesImmediately = value; }
    bool GetLoadReferencesImmediately() const { return m_LoadReferencesImmediately; }

    // ---- Files (opening, streaming, unloading)
    SerializedFileEntry& OpenFile(int32_t fileIndex);
    SerializedObjectFile* GetSerializedFile(int32_t fileIndex, ManagerLockState lockState);
    SerializedObjectFile* GetSerializedFileForPath(const CoreString& path, ManagerLockState lockState);
    SerializedFileEntry* GetFileEntryForPath(const CoreString& path);
    // Whether a file is open for the path; the path is looked up, never registered.
    bool HasStreamForPath(const CoreString& path);
    bool LoadStream(const CoreString& registeredPath, const CoreString& filePath, uint32_t flags, uint32_t offset,
                    int64_t size);
    bool IsFileLoaded(const CoreString& path);
    bool IsStreamLoaded(const CoreString& path);
    void UnloadFile(const CoreString& path, bool forgetDestroyedObjects);
    void UnloadUnusedFiles();
    void UnloadAllFiles();
    CoreString GetLoadError(const CoreString& path);
    void SetPathRemap(const CoreString& from, const CoreString& to);
    CoreString ResolvePath(const CoreString& path);
    SerializedObjectFile* GetFileContainingObject(int32_t fileIndex, int64_t localIdentifier,
                                                  ManagerLockState lockState);
    void MakeObjectUnpersistent(InstanceID id, int mode);
    void RecordDestroyedObject(InstanceID id);
    bool IsObjectAvailable(InstanceID id);
    bool IsObjectInFile(const SerializedObjectIdentifier& identifier);
    const Type* GetSerializedClassOfObject(const CoreString& path, int64_t localIdentifier);
    void GetSerializedClass(InstanceID id, const Type*& type, SerializedObjectIdentifier& identifier,
                            ManagerLockState lockState);
    const Type* GetSerializedClassOfInstanceID(InstanceID id);
    const Type* GetClassOfInstanceID(InstanceID id);
    void GetSerializedClasses(const dynamic_array<InstanceID>& ids, dynamic_array<const Type*>& types);
    void GetSerializedClassesAndIdentifiers(const dynamic_array<InstanceID>& ids, dynamic_array<const Type*>& types,
                                            dynamic_array<SerializedObjectIdentifier>& identifiers);
    void ListObjectsInFile(const CoreString& path, dynamic_array<int64_t>& out);
    void ListObjectsAndClassesInFile(const CoreString& path, dynamic_array<int64_t>& ids,
                                     dynamic_array<const Type*>& types);
    void CollectInstanceIDsInFile(const CoreString& path, std::set<InstanceID>& out);
    void CollectLoadedInstanceIDsOfFile(const CoreString& path, std::set<InstanceID>& out);
    void ClearHighestLocalIdentifier(const CoreString& path);
    const SerializedFileEntry* GetFileEntry(int32_t fileIndex) const;
    bool IsObjectDestroyed(int32_t fileIndex, int64_t localIdentifier);
    static bool ReadScriptReference(const TypeTree& root, uint32_t base, CacheReaderBase& reader, bool swap,
                                    SerializedPPtr& out);

    // ---- Loading and integrating objects
    Object* LoadObject(InstanceID id, ManagerLockState lockState);
    Object* ReadPersistentObject(InstanceID id);
    Object* LoadObjectFromDisk(InstanceID id, ManagerLockState lockState);
    Object* FindLoadedPendingObject(InstanceID id);
    void LoadRemainingPendingObjects(ManagerLockState lockState);
    void LoadAndIntegrateAllPendingObjects(ManagerLockState lockState);
    void IntegrateAllPendingObjects();
    void IntegratePendingObject(InstanceID id);
    Object* TakeLoadedPendingObject(InstanceID id);
    void CheckPendingObjectConsistency(InstanceID id);
    bool ReloadFromDisk(Object* object);
    uint32_t GetPendingObjectCount();

    // ---- Batch loading
    void LoadObjectsThreaded(const InstanceID* ids, int count, LoadProgress& progress, bool sortByFile);
    int32_t LoadFileCompletelyThreaded(const CoreString& path, const int64_t* localIdentifiers, InstanceID* outIDs,
                                       int count, int32_t options, LoadProgress& progress,
                                       ManagerLockState lockState);
    int32_t LoadFileCompletely(const CoreString& path);
    void TakePendingObjects(const InstanceID* ids, int count, AwakeQueue& queue, ManagerLockState lockState);
    void CollectPendingInstanceIDs(dynamic_array<InstanceID>& out, ManagerLockState lockState);
    bool HasUnreadPendingObjects(ManagerLockState lockState);
    void FilterLoadedInstanceIDs(InstanceID* ids, int count, ManagerLockState lockState);

    // ---- Entry points of the object model (Object.cpp)
    Object* LoadObjectForInstanceID(InstanceID id);
    Object* LoadObject(InstanceID id) { return LoadObject(id, kManagerLockNone); }
    Object* GetLoadedObject(InstanceID id) { return FindLoadedPendingObject(id); }
    bool IsInstanceIDLoadable(InstanceID id) { return IsObjectAvailable(id); }
    bool InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& out)
    {
        return InstanceIDToObjectIdentifier(id, out);
    }
    void InstanceIDToSerializedPPtr(InstanceID id, SerializedPPtr& out) { InstanceIDToFileReference(id, out); }
    void SerializedPPtrToInstanceID(const SerializedPPtr& pptr, InstanceID& out)
    {
        ResolveActiveFileReference(pptr, out, kManagerLockNone);
    }
    // destroyed: the object is being deleted (its identifier is recorded as destroyed in its file).
    void ForgetInstanceID(InstanceID id, bool destroyed) { MakeObjectUnpersistent(id, destroyed ? 1 : 0); }
    bool IsDestroyed(int32_t fileIndex, int64_t localIdentifier) { return IsObjectDestroyed(fileIndex, localIdentifier); }

protected:
    // Grows the file table and both translation arrays by one entry (for a new file index).
    void AddFileSlot();
    Mutex& GetFileMutex() { return m_FileMutex; }

private:
    friend class ManagerLockScope;

    void RegisterExternalReferences(int32_t fileIndex);
    void CloseFile(int32_t fileIndex);
    static void SortedInsert(std::vector<std::pair<int32_t, int32_t>>& table, int32_t key, int32_t value);
    static int32_t SortedFind(const std::vector<std::pair<int32_t, int32_t>>& table, int32_t key);

    Object* FindPendingObject(InstanceID id, ManagerLockState lockState);
    PendingLoadEntry* CreatePendingObject(SerializedObjectFile& file, int32_t fileIndex, int64_t localIdentifier,
                                          InstanceID id, bool readRequested, ManagerLockState lockState);
    Object* ProduceObjectFromFile(SerializedObjectFile& file, int32_t fileIndex, int64_t localIdentifier,
                                  InstanceID id, ManagerLockState lockState);
    InstanceID FindScriptObject(int32_t fileIndex, const SerializedPPtr& script, Object*& scriptObject,
                                ManagerLockState lockState);
    Object* ReadObjectFromIdentifier(InstanceID id, const LoadRecord& record, ManagerLockState lockState);
    Object* ReadObjectFromFile(SerializedObjectFile& file, InstanceID id, const LoadRecord& record, bool persistent,
                               ManagerLockState lockState);
    void MarkPendingObjectLoaded(InstanceID id, Object* object);
    // Empties the pending table after integration, keeping a large one's storage as the spare; a file of count
    // objects takes the spare when the table is empty and the spare fits it. Under the integration mutex.
    void KeepPendingStorage();
    void TakeKeptPendingStorage(uint32_t count);
    // The objects of one file in the given order, as ReadObjectFromFile reads each (ids of 0 passed over).
    void ReadFileObjects(SerializedObjectFile& file, int32_t fileIndex, const int64_t* localIdentifiers,
                         const InstanceID* ids, int count, bool persistent, LoadProgress& progress,
                         ManagerLockState lockState);
    LoadRecord MakeLoadRecord(InstanceID id);
    static void SortLoadRecords(dynamic_array<LoadRecord>& records);

    MemoryLabel m_Label;
    std::vector<SerializedFileEntry> m_Files;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> m_GlobalToLocal;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> m_LocalToGlobal;
    InstanceIDRemapper* m_Remapper = nullptr;
    int32_t m_ActiveFile[2] = {-1, -1};
    bool m_LoadReferencesImmediately = false;
    volatile int32_t m_StopRequested = 0;
    ProduceCallback m_ProduceCallback = nullptr;
    void* m_ProduceUserData = nullptr;
    std::vector<std::pair<CoreString, CoreString>> m_PathRemaps; // sorted by from, ASCII case-insensitively
    std::set<CoreString> m_Streams;
    HashMap<int32_t, PendingLoadEntry> m_Pending;
    // The emptied storage of the last large pending table, taken up again by the next file of a similar size
    // (a fresh block that large costs its page faults on every load); freed at clean-up.
    HashMap<int32_t, PendingLoadEntry> m_PendingSpare;
    Mutex m_FileMutex;
    Mutex m_IntegrationMutex;
    Mutex m_StreamMutex;
};

// Takes the manager mutexes a call needs that its lock state does not show held, and releases exactly those
// (integration first, then file) when it ends. `State` is the lock state to pass on.
class ManagerLockScope
{
public:
    ManagerLockScope(SerializedObjectManager& manager, ManagerLockState state, int32_t wanted);
    ~ManagerLockScope() { Release(); }
    ManagerLockScope(const ManagerLockScope&) = delete;
    ManagerLockScope& operator=(const ManagerLockScope&) = delete;
    ManagerLockState State() const { return m_State; }
    // Releases what this scope took, early.
    void Release();

private:
    SerializedObjectManager& m_Manager;
    ManagerLockState m_State;
    int32_t m_Taken = 0;
};

// The process-wide manager. Created on first use when engine start-up has not created it yet.
void CreateSerializedObjectManager();
void DestroySerializedObjectManager();
SerializedObjectManager& GetSerializedObjectManager();
SerializedObjectManager* GetSerializedObjectManagerIfExists();
