#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// A layout whose position channel sits in `stream` at `offset`; everything else absent and zero.
VertexChannelsInfo Layout(uint8_t offset, uint8_t stream = 0)
{
    VertexChannelsInfo key;
    key.Clear();
    key.channels[0] = {stream, offset, kChannelFormatFloat, 3};
    return key;
}

class CountingDeclarationCache : public VertexDeclarationCache
{
public:
    explicit CountingDeclarationCache(int32_t mode) : VertexDeclarationCache(mode) {}
    ~CountingDeclarationCache() override { Clear(); }

    std::atomic<int> created{0};
    std::vector<VertexDeclaration*> destroyed;
    // Lets a test hold creation open until a second thread is waiting on the lock.
    std::atomic<bool> holdCreation{false};

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelsInfo& key) override
    {
        ++created;
        while (holdCreation.load())
            std::this_thread::yield();
        return new VertexDeclaration(key);
    }
    void DestroyDeclaration(VertexDeclaration* declaration) override
    {
        destroyed.push_back(declaration);
        delete declaration;
    }
};

// A device whose GetVertexDeclaration reaches a real cache, so the front caches can be watched from outside.
class CachingDevice : public RecordingGfxDevice
{
public:
    CachingDevice() : RecordingGfxDevice(false), cache(kVertexDeclarationCacheSingleThreaded) {}
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo* channels) override
    {
        RecordingGfxDevice::GetVertexDeclaration(channels);
        return cache.GetDeclaration(*channels);
    }
    CountingDeclarationCache cache;
};

TEST(VertexDeclarationCache, KeysCompareAllBytesFromTheLastChannelDown)
{
    VertexChannelsInfo a = Layout(0), b = Layout(0);
    EXPECT_TRUE(ChannelInfoArrayEqual(a.channels, b.channels));
    // An absent channel still counts: a different offset of a dimension-0 channel is another key.
    b.channels[5].offset = 4;
    EXPECT_FALSE(ChannelInfoArrayEqual(a.channels, b.channels));
    EXPECT_TRUE(VertexChannelsInfoLess()(a, b));
    // The highest channel decides before the lower ones.
    a.channels[11].format = 1;
    EXPECT_TRUE(VertexChannelsInfoLess()(b, a));
    EXPECT_FALSE(VertexChannelsInfoLess()(a, a));

    VertexDeclaration declaration(Layout(0, 2));
    EXPECT_EQ(declaration.usedStreams[0], 0);
    EXPECT_EQ(declaration.usedStreams[2], 1);
}

TEST(VertexDeclarationCache, SingleThreadedCreatesOncePerLayoutAndIgnoresMerge)
{
    CountingDeclarationCache cache(kVertexDeclarationCacheOwnerThread);
    EXPECT_FALSE(cache.IsThreadSafe());
    VertexDeclaration* first = cache.GetDeclaration(Layout(0));
    EXPECT_EQ(cache.GetDeclaration(Layout(0)), first);
    EXPECT_NE(cache.GetDeclaration(Layout(4)), first);
    EXPECT_EQ(cache.created.load(), 2);
    EXPECT_EQ(cache.GetDeclarationCount(), 2u);
    cache.MergePending();
    EXPECT_EQ(cache.GetDeclarationCount(), 2u);
    cache.Clear();
    EXPECT_EQ(cache.destroyed.size(), 2u);
    EXPECT_EQ(cache.GetDeclarationCount(), 0u);
}

TEST(VertexDeclarationCache, ThreadSafePendingMergeAndClear)
{
    CountingDeclarationCache cache(kVertexDeclarationCacheThreadSafe);
    ASSERT_TRUE(cache.IsThreadSafe());
    VertexDeclaration* pending = cache.GetDeclaration(Layout(0));
    EXPECT_EQ(cache.GetPendingCount(), 1u);
    EXPECT_EQ(cache.GetDeclaration(Layout(0)), pending);
    cache.MergePending();
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    EXPECT_EQ(cache.GetDeclaration(Layout(0)), pending);
    EXPECT_EQ(cache.created.load(), 1);

    // Pending entries are merged before Clear destroys, so they go back through DestroyDeclaration too.
    cache.GetDeclaration(Layout(8));
    cache.Clear();
    EXPECT_EQ(cache.destroyed.size(), 2u);
}

TEST(VertexDeclarationCache, ThreadSafeCreationRaceGivesOneDeclaration)
{
    CountingDeclarationCache cache(kVertexDeclarationCacheThreadSafe);
    cache.holdCreation = true;
    VertexDeclaration* results[2] = {};
    std::thread first([&] { results[0] = cache.GetDeclaration(Layout(12)); });
    // The first thread is inside CreateDeclaration holding the lock; the second queues behind it.
    while (cache.created.load() == 0)
        std::this_thread::yield();
    std::thread second([&] { results[1] = cache.GetDeclaration(Layout(12)); });
    cache.holdCreation = false;
    first.join();
    second.join();
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(cache.created.load(), 1);
}

TEST(VertexDeclarationMRUCache, HitsReorderAndTheFifthLayoutEvictsTheLeastRecent)
{
    CachingDevice device;
    VertexDeclaration* declarations[5];
    for (uint8_t i = 0; i < 4; ++i)
        declarations[i] = device.GetCachedVertexDeclaration(Layout(i * 4), 0);
    EXPECT_EQ(device.CallsNamed("GetVertexDeclaration").size(), 4u);

    // Order is now (e3, e2, e1, e0); e1 sits at position 2 and moves to the front: (e1, e3, e2, e0).
    device.ClearCalls();
    EXPECT_EQ(device.GetCachedVertexDeclaration(Layout(4), 0), declarations[1]);
    EXPECT_TRUE(device.calls.empty());

    // The fifth layout takes the least recently used entry (e0); asking for e0's layout again reaches the
    // device once more, which answers the same declaration from its own cache.
    declarations[4] = device.GetCachedVertexDeclaration(Layout(16), 0);
    EXPECT_EQ(device.GetCachedVertexDeclaration(Layout(0), 0), declarations[0]);
    EXPECT_EQ(device.CallsNamed("GetVertexDeclaration").size(), 2u);
    EXPECT_EQ(device.cache.created.load(), 5);

    // The four front caches are independent.
    device.ClearCalls();
    device.GetCachedVertexDeclaration(Layout(4), 1);
    EXPECT_EQ(device.CallsNamed("GetVertexDeclaration").size(), 1u);
}

TEST(VertexDeclarationMRUCache, OrderAfterHitAtPositionTwo)
{
    CachingDevice device;
    VertexDeclarationMRUCache mru;
    for (uint8_t i = 0; i < 4; ++i)
        mru.Lookup(device, Layout(i * 4));
    const uint8_t filled[4] = {3, 2, 1, 0};
    EXPECT_EQ(0, std::memcmp(mru.GetOrder(), filled, 4));
    mru.Lookup(device, Layout(4)); // entry 1, at position 2
    const uint8_t reordered[4] = {1, 3, 2, 0};
    EXPECT_EQ(0, std::memcmp(mru.GetOrder(), reordered, 4));
    mru.Lookup(device, Layout(40)); // evicts entry 0 at position 3
    const uint8_t evicted[4] = {0, 1, 3, 2};
    EXPECT_EQ(0, std::memcmp(mru.GetOrder(), evicted, 4));
}
} // namespace
