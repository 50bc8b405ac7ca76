#include "Runtime/GfxDevice/NullGfxDeviceStates.h"

#include <gtest/gtest.h>

namespace
{
TEST(NullGfxDeviceStates, DefaultRecords)
{
    const GfxBlendState& blend = GetNullGfxDeviceBlendState();
    for (const GfxRenderTargetBlendState& target : blend.renderTargets)
    {
        EXPECT_EQ(target.colorWriteMask, 15);
        EXPECT_EQ(target.sourceFactor, 1);
        EXPECT_EQ(target.destinationFactor, 0);
        EXPECT_EQ(target.alphaSourceFactor, 1);
        EXPECT_EQ(target.alphaDestinationFactor, 0);
        EXPECT_EQ(target.colorOperation + target.alphaOperation, 0);
    }
    EXPECT_FALSE(blend.alphaToCoverage || blend.separatePerTargetBlending);
    EXPECT_TRUE(GetNullGfxDeviceDepthState().depthWrite);
    EXPECT_EQ(GetNullGfxDeviceDepthState().compareFunction, 2);
    const GfxStencilState& stencil = GetNullGfxDeviceStencilState();
    EXPECT_FALSE(stencil.enabled);
    EXPECT_EQ(stencil.readMask, 255);
    EXPECT_EQ(stencil.writeMask, 255);
    EXPECT_EQ(stencil.front.compareFunction, 8);
    EXPECT_EQ(stencil.back.compareFunction, 8);
    EXPECT_EQ(stencil.back.depthFailOperation, 0);
    const GfxRasterState& raster = GetNullGfxDeviceRasterState();
    EXPECT_EQ(raster.cullMode, 2);
    EXPECT_EQ(raster.depthBias, 0);
    EXPECT_EQ(raster.slopeScaledDepthBias, 0.0f);
    EXPECT_TRUE(raster.depthClip);
    // One record per kind, whatever is asked.
    EXPECT_EQ(&GetNullGfxDeviceRasterState(), &GetNullGfxDeviceRasterState());
}
} // namespace
