// The least of the device capability record that format choice needs: one usage mask per GfxFormat, filled
// by the device back end, and the format tests that walk the fallback chain.
#pragma once

#include "Runtime/GfxDevice/GraphicsFormat.h"

#include <cstdint>

// Bits of a format's usage mask.
enum GfxFormatUsageBit : int
{
    kGfxFormatUsageBitSample = 1,
    kGfxFormatUsageBitRandomWrite = 2,
    kGfxFormatUsageBitRender = 3, // 3..6: render target with 1, 2, 4, 8 samples
    kGfxFormatUsageBitBlend = 7,
};

struct GfxCapsFormatSupport
{
    uint32_t masks[kGfxFormatCount] = {};
};

struct GraphicsCaps
{
    GfxCapsFormatSupport formatSupport;
    // The largest vsync count the device can wait for (0: it cannot pace frames by vsync).
    int32_t maxVSyncCount = 0;
    // Frames reach the screen through the screen manager's blit of the back buffer.
    bool requiresBlitToScreen = false;
};

GraphicsCaps& GetGraphicsCaps();

// Fallback mode 1 walks the format's fallback chain until a format has the bit; any other mode tests the
// format alone.
bool IsGfxFormatSupported(const GraphicsCaps& caps, GfxFormat format, int usageKind, int fallbackMode);
bool IsGfxFormatSampleable(const GraphicsCaps& caps, GfxFormat format, int fallbackMode);
bool IsGfxFormatRandomWritable(const GraphicsCaps& caps, GfxFormat format, int fallbackMode);
bool IsGfxFormatBlendable(const GraphicsCaps& caps, GfxFormat format, int fallbackMode);

// The format itself when it has the bit, else the first format on its fallback chain that has it, else none.
GfxFormat FindGfxFormatWithUsageBit(const GraphicsCaps& caps, GfxFormat format, int bit);
GfxFormat FindSampleableGfxFormat(const GraphicsCaps& caps, GfxFormat format);
GfxFormat FindRandomWritableGfxFormat(const GraphicsCaps& caps, GfxFormat format);
GfxFormat FindBlendableGfxFormat(const GraphicsCaps& caps, GfxFormat format);
GfxFormat FindRenderableGfxFormat(const GraphicsCaps& caps, GfxFormat format, int usageKind);

// Sets the sampling bit on both device formats of every texture format in `textureFormats`, and the render
// target bit on both device formats of every render texture format in `renderTextureFormats`.
void MarkSupportedGfxFormats(GraphicsCaps& caps, const TextureFormat* textureFormats, int textureCount,
                             const RenderTextureFormat* renderTextureFormats, int renderTextureCount);
