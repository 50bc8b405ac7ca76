// The method cache by class and name.
#include "Runtime/Mono/ScriptMethodCache.h"

#include <cstring>
// The package's header carries the implementation: inlined, the two short hashes of a lookup skip the calls.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
// The shared bucket block of an empty cache: read, never written.
const ScriptMethodCache::Bucket kEmptyBuckets[1] = {{ScriptMethodCache::kEmpty, 0, nullptr, nullptr}};
constexpr uint32_t kFirstBucketCount = 64;

ManagedMethod* LookupIncludingBases(ManagedClass* klass, const char* name)
{
    return FindManagedMethodIncludingBases(klass, name, kManagedMethodInstanceOnly);
}

ScriptMethodCache* s_Cache = nullptr;
bool s_CallbacksRegistered = false;
} // namespace

ScriptMethodCache::ScriptMethodCache(MemoryLabel label)
    : m_Buckets(const_cast<Bucket*>(kEmptyBuckets)), m_Label(label), m_Lookup(&LookupIncludingBases)
{
}

ScriptMethodCache::~ScriptMethodCache()
{
    Clear();
}

uint32_t ScriptMethodCache::HashName(const char* name)
{
    return XXH32(name, std::strlen(name), kScriptMethodCacheSeed);
}

uint32_t ScriptMethodCache::HashKey(ManagedClass* klass, uint32_t nameHash)
{
    // Packed, never a struct: no padding bytes reach the hash on any host.
    unsigned char key[sizeof(ManagedClass*) + sizeof(uint32_t)];
    std::memcpy(key, &klass, sizeof(klass));
    std::memcpy(key + sizeof(klass), &nameHash, sizeof(nameHash));
    return XXH32(key, sizeof(key), kScriptMethodCacheSeed);
}

ManagedMethod* ScriptMethodCache::FindMethod(ManagedClass* klass, const char* name, uint32_t nameHash)
{
    if (name == nullptr)
        return nullptr;
    const uint32_t hash = HashKey(klass, nameHash);
    const uint32_t tag = hash & ~3u;
    uint32_t offset = hash & m_Mask;
    uint32_t step = kBucketStride;
    for (;;)
    {
        const Bucket* bucket = BucketAt(offset);
        if (bucket->hash == tag && bucket->klass == klass && bucket->nameHash == nameHash)
            return bucket->method;
        if (bucket->hash == kEmpty)
            break;
        offset = (offset + step) & m_Mask;
        step += kBucketStride;
    }
    ManagedMethod* method = m_Lookup(klass, name);
    if (m_Free == 0)
        Grow();
    Insert(hash, klass, nameHash, method);
    return method;
}

void ScriptMethodCache::Insert(uint32_t hash, ManagedClass* klass, uint32_t nameHash, ManagedMethod* method)
{
    const uint32_t tag = hash & ~3u;
    uint32_t offset = hash & m_Mask;
    uint32_t step = kBucketStride;
    Bucket* deleted = nullptr;
    for (;;)
    {
        Bucket* bucket = BucketAt(offset);
        if (bucket->hash == tag && bucket->klass == klass && bucket->nameHash == nameHash)
            return;
        if (bucket->hash == kDeleted && deleted == nullptr)
            deleted = bucket;
        if (bucket->hash == kEmpty)
        {
            Bucket* target = deleted != nullptr ? deleted : bucket;
            if (target == bucket)
                m_Free -= 1;
            target->hash = tag;
            target->klass = klass;
            target->nameHash = nameHash;
            target->method = method;
            m_Count += 1;
            return;
        }
        offset = (offset + step) & m_Mask;
        step += kBucketStride;
    }
}

void ScriptMethodCache::Grow()
{
    const uint32_t oldCount = GetBucketCount();
    const uint32_t newCount = oldCount == 0 ? kFirstBucketCount : oldCount * 2;
    Bucket* old = m_Buckets;
    m_Buckets = static_cast<Bucket*>(MallocWithLabel(sizeof(Bucket) * newCount, alignof(Bucket), m_Label,
                                                     kAllocateOptionNone, __FILE__, __LINE__));
    for (uint32_t i = 0; i < newCount; ++i)
        m_Buckets[i] = Bucket{kEmpty, 0, nullptr, nullptr};
    m_Mask = (newCount - 1) * kBucketStride;
    m_Count = 0;
    m_Free = newCount;
    for (uint32_t i = 0; i < oldCount; ++i)
    {
        // The stored tag has the low bits cleared; both probes start from it alike.
        if (old[i].hash < kDeleted)
            Insert(old[i].hash, old[i].klass, old[i].nameHash, old[i].method);
    }
    if (old != kEmptyBuckets)
        FreeWithLabel(old, m_Label);
    m_Free = newCount * 2 / 3 - m_Count;
}

void ScriptMethodCache::Clear()
{
    if (m_Buckets != kEmptyBuckets)
        FreeWithLabel(m_Buckets, m_Label);
    m_Buckets = const_cast<Bucket*>(kEmptyBuckets);
    m_Mask = 0;
    m_Count = 0;
    m_Free = 0;
}

ScriptMethodCache* GetScriptMethodCache()
{
    if (s_Cache == nullptr)
        CreateScriptMethodCache();
    return s_Cache;
}

void CreateScriptMethodCache()
{
    if (s_Cache == nullptr)
        s_Cache = TOLVO_NEW(ScriptMethodCache, kMemLazyScriptCache)(kMemLazyScriptCache);
    if (!s_CallbacksRegistered)
    {
        // After every load of the assemblies and before they go, the cached methods belong to a dead domain.
        RegisterManagedClassCacheCallbacks(&ClearScriptMethodCache, &ClearScriptMethodCache);
        s_CallbacksRegistered = true;
    }
}

void DestroyScriptMethodCache()
{
    if (s_Cache != nullptr)
        TOLVO_DELETE(s_Cache, kMemLazyScriptCache);
    s_Cache = nullptr;
}

void ClearScriptMethodCache()
{
    if (s_Cache != nullptr)
        s_Cache->Clear();
}
