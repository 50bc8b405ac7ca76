// The serialized-object manager: the table between `InstanceID`s of persistent objects and their place in a
// serialized file (file index, local identifier). Only the identity table exists so far; opening files and
// loading objects from them arrive with the serialized-file reader, so every load answers null.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/HashMap.h"
#include "Runtime/Utilities/dynamic_array.h"

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

class SerializedObjectManager
{
public:
    SerializedObjectManager();
    ~SerializedObjectManager();
    SerializedObjectManager(const SerializedObjectManager&) = delete;
    SerializedObjectManager& operator=(const SerializedObjectManager&) = delete;

    Object* LoadObjectForInstanceID(InstanceID id);
    Object* LoadObject(InstanceID id);
    Object* GetLoadedObject(InstanceID id);
    bool IsInstanceIDLoadable(InstanceID id);

    // The id of (path, local identifier), created on first use without loading; 0 for a null path.
    InstanceID PathAndLocalIDToInstanceID(const CoreString& path, int64_t localIdentifier);
    bool InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& out);
    // File references here use the manager's global file index as m_FileID (0 for none).
    void InstanceIDToSerializedPPtr(InstanceID id, SerializedPPtr& out);
    void SerializedPPtrToInstanceID(const SerializedPPtr& pptr, InstanceID& out);
    void ForgetInstanceID(InstanceID id, bool destroyed);
    bool IsDestroyed(int32_t fileIndex, int64_t localIdentifier);

private:
    InstanceID IdentifierToInstanceID(int32_t fileIndex, int64_t localIdentifier);

    struct Entry
    {
        InstanceID id;
        SerializedObjectIdentifier identifier;
    };
    Mutex m_Mutex;
    dynamic_array<CoreString> m_Paths; // file index i + 1 is m_Paths[i]
    dynamic_array<Entry> m_Entries;    // by identifier; searched linearly until files arrive
    HashMap<int32_t, int32_t> m_EntryByID;
    dynamic_array<SerializedObjectIdentifier> m_Destroyed;
    InstanceID m_NextID = 2;
};

SerializedObjectManager& GetSerializedObjectManager();
