#include "Runtime/GfxDevice/NullGfxDeviceStates.h"

namespace
{
// Write all colour channels, source one, destination zero, add: blending that leaves the source as it is.
constexpr GfxRenderTargetBlendState kOpaqueTarget = {15, 1, 0, 1, 0, 0, 0};
constexpr GfxBlendState kBlendState = {
    {kOpaqueTarget, kOpaqueTarget, kOpaqueTarget, kOpaqueTarget, kOpaqueTarget, kOpaqueTarget, kOpaqueTarget,
     kOpaqueTarget},
    false,
    false};
constexpr GfxDepthState kDepthState = {true, 2};
constexpr GfxStencilFaceState kStencilFace = {8, 0, 0, 0};
constexpr GfxStencilState kStencilState = {false, 255, 255, kStencilFace, kStencilFace};
constexpr GfxRasterState kRasterState = {2, 0, 0.0f, true};
} // namespace

const GfxBlendState& GetNullGfxDeviceBlendState()
{
    return kBlendState;
}

const GfxDepthState& GetNullGfxDeviceDepthState()
{
    return kDepthState;
}

const GfxStencilState& GetNullGfxDeviceStencilState()
{
    return kStencilState;
}

const GfxRasterState& GetNullGfxDeviceRasterState()
{
    return kRasterState;
}
