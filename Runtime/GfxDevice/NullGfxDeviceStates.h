// The render-state records the null graphics device hands out: whatever state is asked for, it returns the
// one record of that kind built before main. The null device's create-blend, create-depth, create-stencil and
// create-raster operations return these.
#pragma once

#include <cstdint>

struct GfxRenderTargetBlendState
{
    uint8_t colorWriteMask;
    uint8_t sourceFactor;
    uint8_t destinationFactor;
    uint8_t alphaSourceFactor;
    uint8_t alphaDestinationFactor;
    uint8_t colorOperation;
    uint8_t alphaOperation;
};

struct GfxBlendState
{
    GfxRenderTargetBlendState renderTargets[8];
    bool alphaToCoverage;
    bool separatePerTargetBlending;
};

struct GfxDepthState
{
    bool depthWrite;
    int32_t compareFunction;
};

struct GfxStencilFaceState
{
    int32_t compareFunction;
    int32_t passOperation;
    int32_t failOperation;
    int32_t depthFailOperation;
};

struct GfxStencilState
{
    bool enabled;
    uint8_t readMask;
    uint8_t writeMask;
    GfxStencilFaceState front;
    GfxStencilFaceState back;
};

struct GfxRasterState
{
    int32_t cullMode;
    int32_t depthBias;
    float slopeScaledDepthBias;
    bool depthClip;
};

const GfxBlendState& GetNullGfxDeviceBlendState();
const GfxDepthState& GetNullGfxDeviceDepthState();
const GfxStencilState& GetNullGfxDeviceStencilState();
const GfxRasterState& GetNullGfxDeviceRasterState();
