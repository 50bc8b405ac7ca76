// The global cache of script methods by (class, name) that SendMessage, animation events and calls by name
// use: open addressing with 16-byte buckets, probing with a step that grows by one bucket each miss, at most
// two thirds full. Misses are cached too. Emptied at every script reload (its methods belong to the old
// domain). Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedHandles.h"

// The seed of both the name hash and the key hash.
inline constexpr uint32_t kScriptMethodCacheSeed = 0x8F37154B;

class ScriptMethodCache
{
public:
    struct Bucket
    {
        uint32_t hash;       // key hash with the two low bits cleared; kEmpty or kDeleted
        uint32_t nameHash;
        ManagedClass* klass;
        ManagedMethod* method;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kDeleted = 0xFFFFFFFEu;

    explicit ScriptMethodCache(MemoryLabel label = kMemLazyScriptCache);
    ~ScriptMethodCache();
    ScriptMethodCache(const ScriptMethodCache&) = delete;
    ScriptMethodCache& operator=(const ScriptMethodCache&) = delete;

    // The method of the class or its bases with that name (instance methods), looked up once per key.
    ManagedMethod* FindMethod(ManagedClass* klass, const char* name)
    {
        return name != nullptr ? FindMethod(klass, name, HashName(name)) : nullptr;
    }
    // The same with the name's hash (HashName) computed once by a caller that asks many classes.
    ManagedMethod* FindMethod(ManagedClass* klass, const char* name, uint32_t nameHash);
    // The lookup the cache remembers; tests replace it to count searches.
    typedef ManagedMethod* (*Lookup)(ManagedClass* klass, const char* name);
    void SetLookup(Lookup lookup) { m_Lookup = lookup; }
    void Clear();

    uint32_t GetBucketCount() const { return m_Mask == 0 ? 0 : m_Mask / kBucketStride + 1; }
    uint32_t GetCount() const { return m_Count; }
    uint32_t GetFree() const { return m_Free; }

    // The hashes: xxHash32 of the name's bytes, and of the packed 12 bytes {class handle, name hash}.
    static uint32_t HashName(const char* name);
    static uint32_t HashKey(ManagedClass* klass, uint32_t nameHash);

private:
    // Offsets and the mask count 16 bytes per bucket whatever the host's bucket size, so the probe sequence
    // is the same on every host.
    static constexpr uint32_t kBucketStride = 16;
    Bucket* BucketAt(uint32_t offset) const { return m_Buckets + offset / kBucketStride; }
    void Grow();
    void Insert(uint32_t hash, ManagedClass* klass, uint32_t nameHash, ManagedMethod* method);

    Bucket* m_Buckets;
    uint32_t m_Mask = 0;
    uint32_t m_Count = 0;
    uint32_t m_Free = 0;
    MemoryLabel m_Label;
    Lookup m_Lookup;
};

// The process-wide cache (created by a runtime initialise record, cleared after each script load).
ScriptMethodCache* GetScriptMethodCache();
void CreateScriptMethodCache();
void DestroyScriptMethodCache();
void ClearScriptMethodCache();
