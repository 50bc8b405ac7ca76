#include "Runtime/GfxDevice/NativeTextureRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/DeferredDelete.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
class NativeTextureRegistryTest : public testing::Test
{
protected:
    void SetUp() override { CreateDeferredDeleteQueues(); }
    void TearDown() override { DestroyDeferredDeleteQueues(); }
};
} // namespace

TEST_F(NativeTextureRegistryTest, FirstRegistrationWinsAndReservedKeysAreRefused)
{
    NativeTextureRegistry registry;
    EXPECT_TRUE(registry.Register(5, 100));
    EXPECT_FALSE(registry.Register(5, 200));
    EXPECT_EQ(100, registry.Lookup(5));
    EXPECT_FALSE(registry.Unregister(6)); // never registered: nothing changes
    EXPECT_TRUE(registry.Unregister(5));
    EXPECT_EQ(0, registry.Lookup(5));
    EXPECT_TRUE(registry.Register(5, 300));
    EXPECT_EQ(300, registry.Lookup(5));
    EXPECT_FALSE(registry.Register(0xFEFEFEFEu, 1));
    EXPECT_FALSE(registry.Register(0xFFFFFFFFu, 1));
    EXPECT_EQ(0, registry.Lookup(0xFFFFFFFFu));
}

TEST_F(NativeTextureRegistryTest, GrowthKeepsOldTablesReadableUntilTheyAreRetired)
{
    NativeTextureRegistry registry;
    for (TextureID id = 1; id <= 16; ++id)
        registry.Register(id, static_cast<intptr_t>(id) * 10);
    const NativeTextureMap* before = registry.AcquireTable();
    EXPECT_EQ(32u, before->bucket_count());
    registry.Register(17, 170);
    const NativeTextureMap* after = registry.AcquireTable();
    EXPECT_EQ(64u, after->bucket_count());
    EXPECT_EQ(16u, before->size()); // still readable: retired only by the main thread's processing
    EXPECT_EQ(160, before->find(16)->second);
    ProcessDeferredDeletes();
    ProcessDeferredDeletes();
    EXPECT_EQ(170, registry.Lookup(17));
}

TEST_F(NativeTextureRegistryTest, LockFreeReadersNeverSeeAKeyWithoutItsValue)
{
    NativeTextureRegistry registry;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done.load())
                for (TextureID id = 1; id <= 64; ++id)
                {
                    const intptr_t v = registry.Lookup(id);
                    if (v != 0 && v != static_cast<intptr_t>(id) * 7)
                        torn.fetch_add(1);
                }
        });
    for (int round = 0; round < 20; ++round)
        for (TextureID id = 1; id <= 64; ++id)
        {
            registry.Register(id, static_cast<intptr_t>(id) * 7);
            if (id % 3 == 0)
                registry.Unregister(id);
        }
    done.store(true);
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(0, torn.load());
}

TEST_F(NativeTextureRegistryTest, TheDeviceSlotsWriteTheProcessRegistry)
{
    NullGfxDevice::InitCaps();
    NullGfxDevice device;
    device.RegisterNativeTexture(901, 0x1234);
    EXPECT_EQ(0x1234, GetNativeTextureRegistry().Lookup(901));
    device.UnregisterNativeTexture(901);
    EXPECT_EQ(0, GetNativeTextureRegistry().Lookup(901));
}
