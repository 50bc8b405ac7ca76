// Vertex declarations: the device object a draw takes for one vertex layout, the per-device cache that
// creates each distinct layout's declaration once and keeps it for the device's lifetime, and the small
// most-recently-used caches the device base keeps in front of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/VertexFormat.h"

class GfxDevice;
class Mutex;

// The lookup key: the twelve channel descriptors in channel order. Build keys through Clear() (or a
// zero-initialised value) before setting fields so that two equal descriptions are equal byte for byte.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    void Clear();
};
static_assert(sizeof(VertexChannelsInfo) == 48, "VertexChannelsInfo is twelve four-byte descriptors");

struct VertexChannelsInfoLess
{
    bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const
    {
        return ChannelInfoArrayLess(a.channels, b.channels);
    }
};

// Base of every device's declaration.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const VertexChannelsInfo& key);
    virtual ~VertexDeclaration() = default;

    // 1 for each vertex stream that at least one present channel of the layout reads.
    uint8_t usedStreams[kMaxVertexStreams];
};

enum VertexDeclarationCacheMode
{
    kVertexDeclarationCacheSingleThreaded = 0,
    kVertexDeclarationCacheOwnerThread = 1,
    kVertexDeclarationCacheThreadSafe = 2
};

class VertexDeclarationCache
{
public:
    // Mode 2 makes the cache usable from any thread; 0 and 1 keep it to the owning thread.
    explicit VertexDeclarationCache(int32_t mode);
    // Frees storage only: derived caches call Clear() from their own destructors, since destroying a
    // declaration is theirs.
    virtual ~VertexDeclarationCache();
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // The declaration for the layout, created on first request (a null creation is cached like any other).
    VertexDeclaration* GetDeclaration(const VertexChannelsInfo& key);
    // Publishes declarations created on other threads; the owner calls it while no other thread looks up.
    void MergePending();
    // Merges, destroys every declaration and empties the cache.
    void Clear();

    bool IsThreadSafe() const { return m_Lock != nullptr; }
    size_t GetDeclarationCount() const { return m_Declarations.size(); }
    size_t GetPendingCount() const { return m_Pending.size(); }

protected:
    virtual VertexDeclaration* CreateDeclaration(const VertexChannelsInfo& key) = 0;
    virtual void DestroyDeclaration(VertexDeclaration* declaration) = 0;

private:
    using DeclarationMap = std::map<VertexChannelsInfo, VertexDeclaration*, VertexChannelsInfoLess>;

    DeclarationMap m_Declarations;
    DeclarationMap m_Pending;
    Mutex* m_Lock = nullptr;
};

// Four entries answered by a 48-byte comparison; misses go to the device's GetVertexDeclaration. Used only by
// the thread that renders with the device that holds it.
class VertexDeclarationMRUCache
{
public:
    enum
    {
        kEntryCount = 4,
        kFreePosition = 255
    };

    VertexDeclarationMRUCache() { Reset(); }
    void Reset();
    VertexDeclaration* Lookup(GfxDevice& device, const VertexChannelsInfo& key);

    // Entry indices from the most recently used to the least; 255 marks a free position.
    const uint8_t* GetOrder() const { return m_Order; }

private:
    VertexDeclaration* m_Values[kEntryCount];
    VertexChannelsInfo m_Keys[kEntryCount];
    uint8_t m_Order[kEntryCount];
};

// The device base keeps this many front caches; callers pick one per kind of draw.
constexpr int32_t kVertexDeclarationFrontCacheCount = 4;
