#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/Mutex.h"

void VertexChannelsInfo::Clear()
{
    std::memset(channels, 0, sizeof(channels));
}

VertexDeclaration::VertexDeclaration(const VertexChannelsInfo& key)
{
    std::memset(usedStreams, 0, sizeof(usedStreams));
    for (const ChannelInfo& channel : key.channels)
        if (channel.IsValid() && channel.stream < kMaxVertexStreams)
            usedStreams[channel.stream] = 1;
}

VertexDeclarationCache::VertexDeclarationCache(int32_t mode)
{
    if (mode == kVertexDeclarationCacheThreadSafe)
        m_Lock = TOLVO_NEW(Mutex, kMemGfxDevice)();
}

VertexDeclarationCache::~VertexDeclarationCache()
{
    TOLVO_DELETE(m_Lock, kMemGfxDevice);
}

VertexDeclaration* VertexDeclarationCache::GetDeclaration(const VertexChannelsInfo& key)
{
    // The main map changes only on the owning thread while nobody else looks up, so it is read unlocked.
    DeclarationMap::iterator found = m_Declarations.lower_bound(key);
    if (found != m_Declarations.end() && !VertexChannelsInfoLess()(key, found->first))
        return found->second;

    if (m_Lock == nullptr)
    {
        VertexDeclaration* created = CreateDeclaration(key);
        m_Declarations.emplace_hint(found, key, created);
        return created;
    }

    Mutex::AutoLock lock(*m_Lock);
    DeclarationMap::iterator pending = m_Pending.lower_bound(key);
    if (pending != m_Pending.end() && !VertexChannelsInfoLess()(key, pending->first))
        return pending->second;
    VertexDeclaration* created = CreateDeclaration(key);
    m_Pending.emplace_hint(pending, key, created);
    return created;
}

void VertexDeclarationCache::MergePending()
{
    if (m_Lock == nullptr)
        return;
    Mutex::AutoLock lock(*m_Lock);
    // A key already published keeps its declaration; the pending one stays with whoever received it.
    for (const DeclarationMap::value_type& entry : m_Pending)
        m_Declarations.insert(entry);
    m_Pending.clear();
}

void VertexDeclarationCache::Clear()
{
    MergePending();
    for (const DeclarationMap::value_type& entry : m_Declarations)
        DestroyDeclaration(entry.second);
    m_Declarations.clear();
}

void VertexDeclarationMRUCache::Reset()
{
    std::memset(m_Values, 0, sizeof(m_Values));
    std::memset(m_Keys, 0, sizeof(m_Keys));
    std::memset(m_Order, kFreePosition, sizeof(m_Order));
}

VertexDeclaration* VertexDeclarationMRUCache::Lookup(GfxDevice& device, const VertexChannelsInfo& key)
{
    int position = 0;
    uint8_t victim = 0;
    for (; position < kEntryCount; ++position)
    {
        const uint8_t entry = m_Order[position];
        if (entry == kFreePosition)
        {
            victim = static_cast<uint8_t>(position);
            break;
        }
        if (std::memcmp(&m_Keys[entry], &key, sizeof(key)) == 0)
        {
            std::memmove(m_Order + 1, m_Order, static_cast<size_t>(position));
            m_Order[0] = entry;
            return m_Values[entry];
        }
    }
    if (position == kEntryCount)
        victim = m_Order[kEntryCount - 1];

    m_Keys[victim] = key;
    VertexDeclaration* declaration = device.GetVertexDeclaration(&key);
    m_Values[victim] = declaration;
    std::memmove(m_Order + 1, m_Order, kEntryCount - 1);
    m_Order[0] = victim;
    return declaration;
}
