// ManagedClassCacheRegistry: the list through which the load and clear passes around each loading of the
// game's assemblies reach every cache of managed class handles. Created by a runtime-initialise callback at
// order -1, so it exists before the order-0 registrations that fill it, and destroyed at the runtime clean-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

typedef void (*ManagedClassCacheFunction)();

struct ManagedClassCacheEntry
{
    // "::Scripting::" + namespace with "." as "::" + "::" + class name; a label only, never read by the passes.
    const char* registrationName;
    ManagedClassCacheFunction load;
    ManagedClassCacheFunction clear;
};

enum : int32_t
{
    kManagedClassCacheInitialCapacity = 128
};

class ManagedClassCacheRegistry
{
public:
    ManagedClassCacheRegistry();

    // Appends an entry (no duplicate test); the pointer is valid until the next Add.
    ManagedClassCacheEntry* Add(const char* registrationName, ManagedClassCacheFunction load,
                                ManagedClassCacheFunction clear);
    // Every entry's load (respectively clear) function, first to last; null functions are skipped.
    void LoadAll();
    void ClearAll();

    size_t GetEntryCount() const { return m_Entries.size(); }
    size_t GetCapacity() const { return m_Entries.capacity(); }
    const ManagedClassCacheEntry& GetEntry(size_t index) const { return m_Entries[index]; }

private:
    dynamic_array<ManagedClassCacheEntry> m_Entries;
};

// Null before the runtime initialisation created it and after its clean-up.
ManagedClassCacheRegistry* GetManagedClassCacheRegistry();
void CreateManagedClassCacheRegistry(void* = nullptr);
void DestroyManagedClassCacheRegistry(void* = nullptr);
