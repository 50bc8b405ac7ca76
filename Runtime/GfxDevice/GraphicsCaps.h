// The least of the device capability record that format choice needs: one usage mask per GfxFormat, filled
// by the device back end, and the format tests that walk the fallback chain.
#pragma once

#include "Runtime/GfxDevice/GraphicsFormat.h"

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// Bits of a format's usage mask.
enum GfxFormatUsageBit : int
{
    kGfxFormatUsageBitSample = 1,
    kGfxFormatUsageBitRandomWrite = 2,
    kGfxFormatUsageBitRender = 3, // 3..6: render target with 1, 2, 4, 8 samples
    kGfxFormatUsageBitBlend = 7,
};

// Every word 0x84 (random write and blend) by default, except the device-chosen default colour formats.
struct GfxCapsFormatSupport
{
    GfxCapsFormatSupport();
    uint32_t masks[kGfxFormatCount];
};

// Shader capability bits of `shaderCaps`.
enum ShaderCapsBits : uint32_t
{
    kShaderCapsBase = 0x1,
    kShaderCapsInterpolators = 0x4,
    kShaderCapsMRT4 = 0x8,
    kShaderCapsMRT8 = 0x10,
    kShaderCapsDeferred = 0x80,
    kShaderCaps2DArray = 0x400,
    kShaderCapsInstancing = 0x800,
    kShaderCapsGeometry = 0x1000,
    kShaderCapsCubeArray = 0x2000,
    kShaderCapsCompute = 0x4000,
    kShaderCapsRandomWrite = 0x8000,
    kShaderCapsTessellation = 0x30000,
    kShaderCapsMSAATextures = 0x100000
};

// The OpenGL back end's block; the back end owns the members beyond those named here.
struct GraphicsCapsGLES
{
    int32_t contextLevel;
    bool forceClamped;
    int32_t esVersion;
    uint32_t rendererFamilies;
    uint32_t extensions[8];
    int32_t limits[8];
    int32_t majorVersion;
    int32_t minorVersion;
};

// The Vulkan back end's block.
struct GraphicsCapsVulkan
{
    int32_t depthStencilFormat;
    int32_t defaultHDRRenderTextureFormat;
    bool hasDebugMarker;
    uint32_t workarounds;
    bool useSecondaryCommandBuffers;
};

// The one record of what the current device can do: filled by the back end at creation, finished by
// FinishInitialization, read everywhere afterwards.
struct GraphicsCaps
{
    GraphicsCaps();

    CoreString rendererString;
    CoreString vendorString;
    CoreString driverVersionString;
    CoreString fixedVersionString;
    CoreString driverLibraryString;
    int32_t vendorID = 0;
    int32_t rendererID = 0;
    uint32_t shaderCaps = 1;
    int32_t activeTier = 2;
    float videoMemoryMB = 16.0f;
    bool usesOpenGLTextureCoords = false;
    bool usesReverseZ = false;
    int32_t maxVSyncCount = 0;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 8;
    int32_t maxConstantBufferSize = 0;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxTextureArraySlices = 1;
    int32_t maxMRTs = 1;
    int32_t maxRandomWriteTargets = 0;
    bool hasAnisoFilter = false;
    bool hasDesktopGLContext = true;
    bool hasMipMaxLevel = false;
    bool hasStereoscopic3D = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasMultiSampled2DArrayTextures = false;
    bool hasMultiviewMultiSample = false;
    bool hasMemorylessRenderTextures = false;
    bool hasMemorylessMSAA = false;
    bool hasSeparateMRTBlend = false;
    bool hasBlendMinMax = true;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool has32BitIndexBuffer = true;
    bool hasTimerQuery = false;
    bool hasMipmappedRenderTextures = true;
    bool hasMultiSampledTextures = true;
    GfxCapsFormatSupport formatSupport;
    bool hasHalfFloatFiltering = true;
    bool hasFloatFiltering = true;
    bool hasDepthTextureFiltering = true;
    bool hasMirrorOnceWrap = true;
    bool isGLESContext = false;
    bool hasNativeQuad = false;
    bool has3DTextures = false;
    bool hasRenderTargetsBeyondES2 = false;
    int32_t npot = 0;
    int32_t npotRT = 0;
    bool hasSRGBReadWrite = false;
    bool hasNonFullscreenClear = true;
    bool hasRenderToCubemap = true;
    bool has3DRenderTextures = false;
    bool hasShadows = true;
    bool hasRawShadowDepthSampling = true;
    bool hasNativeDepthTexture = false;
    bool hasDepthBufferSampling = false;
    bool hasNativeShadowMap = true;
    bool hasTiledGPU = false;
    bool isPowerVRGPU = false;
    bool hasComputeSkinning = false;
    bool hasComputeVertexBuffers = false;
    uint32_t vertexFormatDimensions[13] = {};
    bool hasZeroStrideVertexStreams = false;
    bool requiresReadableFontTexture = false;
    bool supportsAsyncCompute = false;
    bool supportsGPUFence = false;
    bool supportsAsyncGPUReadback = false;
    bool supportsDynamicResolution = false;
    bool hasNativeRenderPass = false;
    bool hasPrePassRenderLoop = false;
    bool hasDeferredRenderLoop = false;
    int32_t sparseTextures = 0;
    int32_t copyTextureSupport = 0;
    bool isGLES20Context = false;
    float vendorScaleFactor = 1.0f;
    GraphicsCapsGLES gles = {};
    GraphicsCapsVulkan vulkan = {};

    // Frames reach the screen through the screen manager's blit of the back buffer (the frame driver's).
    bool requiresBlitToScreen = false;

    bool HasShaderCaps(uint32_t mask) const { return (shaderCaps & mask) == mask; }
    // Derives the render-loop flags and announces the finished capabilities.
    void FinishInitialization();
    // The same with the physical memory given (MB, 0 unknown) and without the announcement.
    void DeriveRenderLoopFlags(int physicalMemoryMB);
    // Empties the five strings and frees their storage.
    void ReleaseStrings();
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

// The shader level (20, 25, 30, 35, 40, 45, 46 or 50) a capability mask reaches.
int ShaderCapsToLevel(uint32_t caps);
// Empty when the device meets the player's minimum, else the message to show. `renderer` is the device's
// GfxDeviceRenderer; `linearColorSpace` whether the player renders in linear colour space.
CoreString CheckGraphicsRequirements(const GraphicsCaps& caps, int renderer, bool linearColorSpace);
// The vendor table's name, or "Unknown (ID=%x)".
CoreString GetVendorString(int vendorID);
