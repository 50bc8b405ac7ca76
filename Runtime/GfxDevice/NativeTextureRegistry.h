// NativeTextureRegistry: maps a TextureID to the back end's own handle of the texture. Writers serialise on a
// mutex; readers take no lock, so a published table is never changed or freed while they may hold it: every
// change builds a new table, publishes it with release ordering and retires the old one through the
// deferred-delete queue.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sparsehash/dense_hash_map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/Mutex.h"

struct NativeTextureHash
{
    size_t operator()(TextureID id) const;
};
typedef google::dense_hash_map<TextureID, intptr_t, NativeTextureHash> NativeTextureMap;

// Keys the table reserves for its empty and erased buckets; never registered.
inline constexpr TextureID kNativeTextureEmptyKey = 0xFEFEFEFEu;
inline constexpr TextureID kNativeTextureDeletedKey = 0xFFFFFFFFu;

class NativeTextureRegistry
{
public:
    NativeTextureRegistry();
    ~NativeTextureRegistry();
    NativeTextureRegistry(const NativeTextureRegistry&) = delete;
    NativeTextureRegistry& operator=(const NativeTextureRegistry&) = delete;

    // The first registration of an id wins until it is unregistered. False for a present id or a reserved key.
    bool Register(TextureID texture, intptr_t nativeHandle);
    bool Unregister(TextureID texture);
    // Lock-free; 0 when the id is not registered.
    intptr_t Lookup(TextureID texture) const;
    // The current table, for readers that look up several ids against one snapshot.
    const NativeTextureMap* AcquireTable() const { return m_Table.load(std::memory_order_acquire); }

private:
    void Publish(NativeTextureMap* table);

    std::atomic<NativeTextureMap*> m_Table;
    Mutex m_Mutex;
};

NativeTextureRegistry& GetNativeTextureRegistry();
