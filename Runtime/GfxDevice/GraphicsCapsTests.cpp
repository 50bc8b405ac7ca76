#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
GfxFormat F(int value)
{
    return static_cast<GfxFormat>(value);
}

int g_Announcements = 0;
void CountAnnouncement()
{
    ++g_Announcements;
}
} // namespace

TEST(GraphicsCapsRecord, FreshDefaults)
{
    const GraphicsCaps caps;
    EXPECT_EQ(ShaderCapsToLevel(caps.shaderCaps), 20);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxMRTs, 1);
    EXPECT_EQ(caps.npot, 0);
    EXPECT_EQ(int(caps.videoMemoryMB), 16);
    EXPECT_EQ(caps.activeTier, 2);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_TRUE(caps.hasDesktopGLContext);
    EXPECT_EQ(caps.vendorScaleFactor, 1.0f);
    EXPECT_EQ(caps.formatSupport.masks[0], 0x84u);
    EXPECT_EQ(caps.formatSupport.masks[139], 0x84u);
    EXPECT_EQ(caps.formatSupport.masks[140], 0x7Eu);
    EXPECT_EQ(caps.formatSupport.masks[141], 0x7Eu);
    EXPECT_EQ(caps.formatSupport.masks[142], 0x84u);
    EXPECT_TRUE(caps.rendererString.empty());
}

TEST(GraphicsCapsRecord, FallbackQueries)
{
    GraphicsCaps caps;
    for (uint32_t& mask : caps.formatSupport.masks)
        mask = 0;
    caps.formatSupport.masks[8] = 0x2; // RGBA8 UNorm sampleable; DXT5 (99) falls back to it
    EXPECT_TRUE(IsGfxFormatSampleable(caps, F(99), 1));
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(99), 0));
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(99), 2)); // any mode but 1 tests the format alone
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(0), 1));
    // Indices outside the table are never read.
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(145), 1));
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(-1), 1));
    EXPECT_FALSE(IsGfxFormatSupported(caps, F(8), 7, 1));
}

TEST(GraphicsCapsRecord, ShaderLevelTable)
{
    const struct
    {
        uint32_t mask;
        int level;
    } cases[] = {{0x0, 30},      {0x1, 20},       {0x21, 25},      {0x9, 30},       {0xE3, 30},
                 {0xEEB, 35},    {0x1EEB, 40},    {0x10CEEB, 45},  {0x13DEEB, 50},  {0x131EEB, 46},
                 {0x24000, 50},  {0x13CEEB, 50},  {0x401, 35},     {0x4001, 45},    {0x20001, 46},
                 {0x60001, 50},  {0x40001, 50},   {0x1001, 40},    {227, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(ShaderCapsToLevel(c.mask), c.level) << std::hex << c.mask;
}

TEST(GraphicsCapsRecord, RenderLoopThresholds)
{
    GetEngineCallbacks().graphicsCapabilitiesSetup.Register(&CountAnnouncement);
    const struct
    {
        int memory;
        int mrts;
        bool depthRenderable;
        uint32_t shaderCaps;
        bool prePass, deferred;
    } cases[] = {
        {449, 4, true, 0x80, false, false}, {450, 4, true, 0x80, true, true}, {0, 4, true, 0x80, true, true},
        {450, 3, true, 0x80, true, false},  {450, 4, false, 0x80, false, false}, {4096, 8, true, 0x1, false, false},
    };
    for (const auto& c : cases)
    {
        GraphicsCaps caps;
        caps.maxMRTs = c.mrts;
        caps.shaderCaps = c.shaderCaps;
        caps.formatSupport.masks[142] = c.depthRenderable ? 0x8 : 0x0;
        caps.DeriveRenderLoopFlags(c.memory);
        EXPECT_EQ(caps.hasPrePassRenderLoop, c.prePass) << c.memory << " " << c.mrts;
        EXPECT_EQ(caps.hasDeferredRenderLoop, c.deferred) << c.memory << " " << c.mrts;
    }
    g_Announcements = 0;
    GraphicsCaps caps;
    caps.FinishInitialization();
    EXPECT_EQ(g_Announcements, 1);
    GetEngineCallbacks().graphicsCapabilitiesSetup.Unregister(&CountAnnouncement);
}

TEST(GraphicsCapsRecord, RequirementMessages)
{
    const struct
    {
        int renderer;
        int contextLevel, major, minor;
        bool sRGB, linear;
        const char* message;
    } cases[] = {
        {17, 5, 3, 1, true, false,
         "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {17, 5, 3, 2, true, false, ""},
        {11, 2, 0, 0, true, false, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {11, 2, 2, 0, true, false,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {8, 1, 1, 9, true, false,
         "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {11, 3, 3, 0, true, false,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 4, 3, 1, true, false, ""},
        {21, 0, 0, 0, false, true, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {4, 0, 0, 0, false, true, ""},
        {21, 0, 0, 0, true, true, ""},
    };
    for (const auto& c : cases)
    {
        GraphicsCaps caps;
        caps.rendererString = "Test GPU";
        caps.gles.contextLevel = c.contextLevel;
        caps.gles.majorVersion = c.major;
        caps.gles.minorVersion = c.minor;
        caps.hasSRGBReadWrite = c.sRGB;
        EXPECT_STREQ(CheckGraphicsRequirements(caps, c.renderer, c.linear).c_str(), c.message) << c.renderer;
    }
}

TEST(GraphicsCapsRecord, VendorNames)
{
    EXPECT_STREQ(GetVendorString(0x10DE).c_str(), "NVIDIA");
    EXPECT_STREQ(GetVendorString(0x5143).c_str(), "Qualcomm");
    EXPECT_STREQ(GetVendorString(0x4D4F4351).c_str(), "Qualcomm");
    EXPECT_STREQ(GetVendorString(0x1010).c_str(), "Imagination Technologies");
    EXPECT_STREQ(GetVendorString(0).c_str(), "REFERENCE");
    EXPECT_STREQ(GetVendorString(0x1234).c_str(), "Unknown (ID=1234)");
    EXPECT_STREQ(GetVendorString(0xABCD).c_str(), "Unknown (ID=abcd)");
}

TEST(GraphicsCapsRecord, ReleaseStringsEmptiesOnlyTheTexts)
{
    GraphicsCaps caps;
    caps.rendererString = "A renderer name longer than the inline capacity";
    caps.vendorString = "Vendor";
    caps.maxTextureSize = 4096;
    caps.ReleaseStrings();
    EXPECT_TRUE(caps.rendererString.empty());
    EXPECT_TRUE(caps.vendorString.empty());
    EXPECT_EQ(caps.maxTextureSize, 4096);
}
