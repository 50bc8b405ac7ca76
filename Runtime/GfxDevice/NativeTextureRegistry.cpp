// The native texture registry: copy-on-write dense_hash_map tables, old tables retired on the main thread.
#include "Runtime/GfxDevice/NativeTextureRegistry.h"

#include <xxhash.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/DeferredDelete.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const uint32_t kNativeTextureHashSeed = 0x8F37154Bu;

NativeTextureMap* NewTable(const NativeTextureMap* from)
{
    NativeTextureMap* table = from != nullptr ? new NativeTextureMap(*from) : new NativeTextureMap(32);
    if (from == nullptr)
    {
        table->set_empty_key(kNativeTextureEmptyKey);
        table->set_deleted_key(kNativeTextureDeletedKey);
    }
    return table;
}

class RetiredTable : public DeferredDeleteItem
{
public:
    explicit RetiredTable(NativeTextureMap* table) : m_Table(table) {}
    void Execute() override
    {
        delete m_Table;
        delete this;
    }

private:
    NativeTextureMap* m_Table;
};

bool IsReservedKey(TextureID texture)
{
    return texture == kNativeTextureEmptyKey || texture == kNativeTextureDeletedKey;
}
} // namespace

size_t NativeTextureHash::operator()(TextureID id) const
{
    return XXH32(&id, sizeof(id), kNativeTextureHashSeed);
}

NativeTextureRegistry::NativeTextureRegistry() : m_Table(NewTable(nullptr))
{
}

NativeTextureRegistry::~NativeTextureRegistry()
{
    delete m_Table.load(std::memory_order_acquire);
}

void NativeTextureRegistry::Publish(NativeTextureMap* table)
{
    // Every bucket of the new table is written before the release store, so a reader that acquires the
    // pointer never sees a key without its value; the old table lives until the main thread retires it.
    NativeTextureMap* old = m_Table.exchange(table, std::memory_order_acq_rel);
    QueueDeferredDelete(new RetiredTable(old), true);
}

bool NativeTextureRegistry::Register(TextureID texture, intptr_t nativeHandle)
{
    if (IsReservedKey(texture))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    const NativeTextureMap* current = m_Table.load(std::memory_order_relaxed);
    if (current->find(texture) != current->end())
        return false;
    NativeTextureMap* next = NewTable(current);
    next->insert(NativeTextureMap::value_type(texture, nativeHandle));
    Publish(next);
    return true;
}

bool NativeTextureRegistry::Unregister(TextureID texture)
{
    if (IsReservedKey(texture))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    const NativeTextureMap* current = m_Table.load(std::memory_order_relaxed);
    if (current->find(texture) == current->end())
        return false;
    NativeTextureMap* next = NewTable(current);
    next->erase(texture);
    Publish(next);
    return true;
}

intptr_t NativeTextureRegistry::Lookup(TextureID texture) const
{
    if (IsReservedKey(texture))
        return 0;
    const NativeTextureMap* table = AcquireTable();
    NativeTextureMap::const_iterator it = table->find(texture);
    return it != table->end() ? it->second : 0;
}

NativeTextureRegistry& GetNativeTextureRegistry()
{
    static NativeTextureRegistry s_Registry;
    return s_Registry;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    GetNativeTextureRegistry().Register(texture, nativeHandle);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    GetNativeTextureRegistry().Unregister(texture);
}
