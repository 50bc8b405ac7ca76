#include "Runtime/GfxDevice/GfxDeviceClientStates.h"

#include <gtest/gtest.h>

namespace
{
GfxDepthState Depth(bool write, int32_t compare)
{
    GfxDepthState state;
    ClearGfxStateDescription(state);
    state.depthWrite = write;
    state.compareFunction = compare;
    return state;
}

TEST(GfxClientStateCache, OneRecordPerDescriptionWithStableAddress)
{
    GfxClientStateCaches caches;
    auto [first, inserted] = caches.depth.FindOrInsert(Depth(true, 4));
    EXPECT_TRUE(inserted);
    EXPECT_EQ(first->realState, nullptr);
    EXPECT_TRUE(first->sourceState.depthWrite);
    EXPECT_EQ(first->sourceState.compareFunction, 4);
    // The record keeps its address while many more are made around it.
    for (int32_t compare = 0; compare < 64; ++compare)
        caches.depth.FindOrInsert(Depth(false, compare));
    auto [again, insertedAgain] = caches.depth.FindOrInsert(Depth(true, 4));
    EXPECT_EQ(again, first);
    EXPECT_FALSE(insertedAgain);
    EXPECT_EQ(caches.depth.Size(), 65u);
    EXPECT_EQ(caches.blend.Size(), 0u);
}

TEST(GfxClientStateCache, EveryByteCountsAndClearingMakesEqualDescriptionsEqual)
{
    GfxClientStateCache<DeviceRasterState> cache;
    GfxRasterState a, b;
    std::memset(&a, 0xAB, sizeof(a)); // garbage in the padding, as an uncleared stack record would have
    ClearGfxStateDescription(b);
    a.cullMode = b.cullMode = 2;
    a.depthBias = b.depthBias = 0;
    a.slopeScaledDepthBias = b.slopeScaledDepthBias = 0.0f;
    a.depthClip = b.depthClip = true;
    EXPECT_NE(cache.FindOrInsert(a).first, cache.FindOrInsert(b).first);

    GfxRasterState c;
    ClearGfxStateDescription(c);
    c.cullMode = 2;
    c.depthClip = true;
    EXPECT_EQ(cache.FindOrInsert(c).first, cache.FindOrInsert(b).first);
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(GfxClientStateCache, OrderReadsWordsFromTheLast)
{
    using Less = GfxStateDescriptionLess<GfxBlendState>; // 58 bytes: a trailing partial word
    GfxBlendState a, b;
    ClearGfxStateDescription(a);
    ClearGfxStateDescription(b);
    a.renderTargets[0].colorWriteMask = 15;
    b.separatePerTargetBlending = true;
    const GfxStateDescriptionKey<GfxBlendState> ka(a), kb(b);
    EXPECT_TRUE(Less()(ka, kb));
    EXPECT_FALSE(Less()(kb, ka));
    EXPECT_FALSE(Less()(ka, ka));
}
} // namespace
