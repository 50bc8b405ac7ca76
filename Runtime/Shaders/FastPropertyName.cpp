// The shader property-name registry: ids by name under a spinning reader/writer word, names by id without a
// lock, the queue of names set before the registry exists, and the built-in ids.
#include "Runtime/Shaders/FastPropertyName.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderNameTable.h"
#include "Runtime/Shaders/ShaderRegistryLock.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Containers/dynamic_array.h"

const char* const kPendingPropertyNameLimitMessage =
    "FastPropertyName::SetName has reached the limit %d MaxLimit %d";

namespace
{
const char* const kNoName = "<noninit>";

struct PendingName
{
    FastPropertyName* target;
    const char* name;
};

// The names by id, in buckets that never move once allocated (bucket b holds 64 << b names), so that
// GetName reads an entry without a lock: an entry is written before the count that publishes it.
class NameList
{
public:
    NameList() = default;
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;
    ~NameList()
    {
        for (std::atomic<const char**>& bucket : m_Buckets)
            FreeWithLabel(bucket.load(std::memory_order_relaxed), kMemDynamicArray);
    }

    // Under the registry's write lock.
    void Append(const char* name)
    {
        const int32_t index = m_Count.load(std::memory_order_relaxed);
        int32_t bucket = 0;
        int32_t offset = 0;
        Locate(index, bucket, offset);
        const char** entries = m_Buckets[bucket].load(std::memory_order_relaxed);
        if (entries == nullptr)
        {
            entries = static_cast<const char**>(MallocWithLabel(sizeof(const char*) * (size_t(kFirstBucketSize) << bucket),
                                                                alignof(const char*), kMemDynamicArray,
                                                                kAllocateOptionNone, __FILE__, __LINE__));
            m_Buckets[bucket].store(entries, std::memory_order_release);
        }
        entries[offset] = name;
        m_Count.store(index + 1, std::memory_order_release);
    }

    // Null for an id at or beyond the count.
    const char* Get(int32_t index) const
    {
        if (index < 0 || index >= m_Count.load(std::memory_order_acquire))
            return nullptr;
        int32_t bucket = 0;
        int32_t offset = 0;
        Locate(index, bucket, offset);
        return m_Buckets[bucket].load(std::memory_order_acquire)[offset];
    }

private:
    static constexpr int32_t kFirstBucketSize = 64;
    // 64 * (2^25 - 1) slots cover every id the 30 index bits can hold.
    static constexpr int32_t kBucketCount = 25;

    static void Locate(int32_t index, int32_t& bucket, int32_t& offset)
    {
        const uint32_t group = static_cast<uint32_t>(index) / kFirstBucketSize + 1;
        bucket = 31 - __builtin_clz(group);
        offset = index - kFirstBucketSize * ((1 << bucket) - 1);
    }

    std::atomic<const char**> m_Buckets[kBucketCount] = {};
    std::atomic<int32_t> m_Count{0};
};

struct Registry
{
    // Ordered by byte-wise comparison of the names; holds built-in names too, as a cache.
    ShaderNameTable<ShaderNameByteOrder> ids;
    NameList names;
    int32_t nextIndex = 0;
};

// Static storage, usable from the first static initialiser on.
constinit PendingName s_Pending[kPendingPropertyNameQueueSize] = {};
constinit int32_t s_PendingCount = 0;
// Set by the first start: from then on nothing is queued, so a queued target never outlives its owner.
constinit std::atomic<bool> s_Started{false};
constinit std::atomic<Registry*> s_Registry{nullptr};
constinit ShaderRegistryLock s_Lock;

void Enqueue(FastPropertyName* target, const char* name)
{
    // Nothing guards the queue otherwise: a 501st declaration would write past it.
    if (s_PendingCount >= kPendingPropertyNameQueueSize)
        ReportStartupLimitAndExit(kPendingPropertyNameLimitMessage, s_PendingCount, kPendingPropertyNameQueueSize,
                                  kPendingPropertyNameLimitExitStatus);
    s_Pending[s_PendingCount++] = PendingName{target, name};
}

int32_t BuiltinID(const char* name)
{
    int32_t index = 0;
    if (FindBuiltinVectorParam(name, &index))
        return kShaderPropBuiltinVectorFlag | index;
    if (FindBuiltinMatrixParam(name, &index))
        return kShaderPropBuiltinMatrixFlag | index;
    if (FindBuiltinTextureParam(name, &index))
        return kShaderPropBuiltinTextureFlag | index;
    return -1;
}

int32_t Intern(Registry& registry, const char* name)
{
    if (std::strcmp(name, kNoName) == 0)
        return -1;
    {
        ShaderRegistryLock::AutoReadLock lock(s_Lock);
        if (const ShaderNameEntry* found = registry.ids.Find(name))
            return found->id;
    }
    // Neither the built-in search nor the copy happens under the lock.
    const int32_t builtin = BuiltinID(name);
    char* copy = CopyShaderName(name, std::strlen(name));
    ShaderRegistryLock::AutoWriteLock lock(s_Lock);
    if (const ShaderNameEntry* found = registry.ids.Find(copy))
    {
        // Another thread entered it between the two locks.
        FreeShaderName(copy);
        return found->id;
    }
    bool inserted = false;
    const int32_t id = registry.ids.Insert(copy, builtin != -1 ? builtin : registry.nextIndex, inserted);
    if (builtin == -1)
    {
        ++registry.nextIndex;
        registry.names.Append(copy);
    }
    return id;
}

void InitializeCallback(void*)
{
    FastPropertyNameRegistry::StaticInitialize();
}
void CleanupCallback(void*)
{
    FastPropertyNameRegistry::StaticCleanup();
}
RegisterRuntimeInitializeAndCleanup s_RegistryRegistration(&InitializeCallback, &CleanupCallback, 0);
} // namespace

void FastPropertyName::SetName(const char* name)
{
    Registry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry == nullptr)
    {
        if (!s_Started.load(std::memory_order_relaxed))
            Enqueue(this, name);
        else
            index = -1;
        return;
    }
    index = Intern(*registry, name != nullptr ? name : "");
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNoName;
    const int32_t builtinIndex = index & kShaderPropBuiltinIndexMask;
    switch (static_cast<uint32_t>(index) >> 30)
    {
    case 1u:
        return GetBuiltinVectorName(builtinIndex);
    case 2u:
        return GetBuiltinMatrixName(builtinIndex);
    case 3u:
        return GetBuiltinTextureName(builtinIndex);
    default:
        break;
    }
    Registry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return kNoName;
    const char* name = registry->names.Get(index);
    return name != nullptr ? name : kNoName;
}

int32_t PropertyNameToID(const char* name)
{
    Registry* registry = s_Registry.load(std::memory_order_acquire);
    return registry != nullptr ? Intern(*registry, name != nullptr ? name : "") : -1;
}

uint32_t PropertyNameHash(const char* name)
{
    return ComputeCRC32(name, std::strlen(name)) & 0x0FFFFFFFu;
}

void FindPropertyNameByHash(uint32_t hash, FastPropertyName* out)
{
    out->index = -1;
    Registry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return;
    ShaderRegistryLock::AutoReadLock lock(s_Lock);
    for (const ShaderNameEntry& entry : registry->ids)
        if (PropertyNameHash(entry.name) == hash)
            out->index = entry.id;
}

void FastPropertyNameRegistry::StaticInitialize(void*)
{
    if (s_Registry.load(std::memory_order_acquire) != nullptr)
        return;
    s_Started.store(true, std::memory_order_relaxed);
    BuiltinShaderParamNames::Create();
    s_Registry.store(TOLVO_NEW(Registry, kMemShader)(), std::memory_order_release);
    FastPropertyName empty;
    empty.SetName("");
    for (int32_t i = 0; i < s_PendingCount; ++i)
        s_Pending[i].target->SetName(s_Pending[i].name);
}

void FastPropertyNameRegistry::StaticCleanup(void*)
{
    Registry* registry = s_Registry.exchange(nullptr, std::memory_order_acq_rel);
    if (registry == nullptr)
        return;
    // Every copy is a key of the map (freed with it); the index list shares them.
    TOLVO_DELETE(registry, kMemShader);
    BuiltinShaderParamNames::Destroy();
}

bool FastPropertyNameRegistry::Exists()
{
    return s_Registry.load(std::memory_order_acquire) != nullptr;
}

int32_t FastPropertyNameRegistry::GetRegisteredNameCount()
{
    Registry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return 0;
    ShaderRegistryLock::AutoReadLock lock(s_Lock);
    return registry->nextIndex;
}

int32_t FastPropertyNameRegistry::GetPendingCount()
{
    return s_PendingCount;
}
