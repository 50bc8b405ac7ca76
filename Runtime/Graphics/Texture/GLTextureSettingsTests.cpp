#include "Runtime/Graphics/Texture/GLTextureSettings.h"

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
class GLTextureSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGlobalAnisoLimits(1, 16); }
    void TearDown() override
    {
        GetGlobalAnisoState() = GlobalAnisoState();
        SetGlobalAnisoLimits(1, 16);
    }
    GfxTextureSettings Applied(const GLTextureSettings& s, int dimension = 2, bool mips = true, bool npot = false)
    {
        device.settings.clear();
        s.Apply(7, dimension, mips, 0, 2, npot);
        EXPECT_EQ(device.settings.size(), 1u);
        return device.settings.empty() ? GfxTextureSettings{} : device.settings.back().settings;
    }
    TextureCapsScope caps;
    TextureRecordingDevice device;
};
// The version-1 layout: one wrap mode for every coordinate.
struct OldTextureSettings
{
    int32_t filter = 1, aniso = 1;
    float bias = 0.0f;
    int32_t wrap = 2;
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class S>
    void Transfer(S& t)
    {
        t.Transfer(filter, "m_FilterMode");
        t.Transfer(aniso, "m_Aniso");
        t.Transfer(bias, "m_MipBias");
        t.Transfer(wrap, "m_WrapMode");
    }
};
} // namespace

TEST_F(GLTextureSettingsTest, DefaultsValidateAndFormatClamps)
{
    GLTextureSettings s;
    EXPECT_EQ(s.m_FilterMode, 1);
    EXPECT_EQ(s.m_Aniso, 1);
    EXPECT_EQ(s.m_MipBias, 0.0f);
    EXPECT_EQ(s.m_WrapU + s.m_WrapV + s.m_WrapW, 0);
    s.m_FilterMode = 7;
    s.m_WrapU = -3;
    s.m_WrapV = 9;
    s.Validate();
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(s.m_WrapU, 0);
    EXPECT_EQ(s.m_WrapV, 3);

    caps->hasHalfFloatFiltering = false;
    s.ClampFilterForTextureFormat(kTexFormatRGBA32);
    EXPECT_EQ(s.m_FilterMode, 2);
    s.ClampFilterForTextureFormat(kTexFormatRGBAHalf);
    EXPECT_EQ(s.m_FilterMode, 0);
}

TEST_F(GLTextureSettingsTest, ApplyRules)
{
    GLTextureSettings trilinear;
    trilinear.m_FilterMode = 2;
    EXPECT_EQ(Applied(trilinear, 2, false).filterMode, 1); // no mips: bilinear
    EXPECT_EQ(trilinear.m_FilterMode, 2);                  // the record is untouched
    EXPECT_EQ(Applied(trilinear, 2, true).filterMode, 2);

    // Non-power-of-two 2D textures clamp on devices with restricted support; 3D ones do not.
    GLTextureSettings repeat;
    for (int level : {0, 1})
    {
        caps->npot = level;
        const GfxTextureSettings d = Applied(repeat, 2, false, true);
        EXPECT_EQ(d.wrapU + d.wrapV + d.wrapW, 3) << level;
        EXPECT_EQ(Applied(repeat, 3, false, true).wrapU, 0) << level;
    }
    caps->npot = 2;
    EXPECT_EQ(Applied(repeat, 2, false, true).wrapU, 0);

    const GfxTextureSettings d = Applied(trilinear, 2, true);
    EXPECT_EQ(d.dimension, 2);
    EXPECT_TRUE(d.hasMipMaps);
    EXPECT_EQ(d.shadowSamplingMode, 2);
}

TEST_F(GLTextureSettingsTest, MirrorOnceFallsBackToMirrorWithOneWarning)
{
    caps->hasMirrorOnceWrap = false;
    struct Case
    {
        int u, v, w;
        int expectU, expectV, expectW;
    };
    const Case cases[] = {{3, 0, 0, 2, 0, 0}, {3, 3, 3, 2, 2, 2}, {0, 0, 3, 0, 0, 2}, {1, 2, 0, 1, 2, 0}};
    for (const Case& c : cases)
    {
        LogTestCapture log;
        GLTextureSettings s;
        s.m_WrapU = c.u;
        s.m_WrapV = c.v;
        s.m_WrapW = c.w;
        const GfxTextureSettings d = Applied(s);
        EXPECT_EQ(d.wrapU, c.expectU);
        EXPECT_EQ(d.wrapV, c.expectV);
        EXPECT_EQ(d.wrapW, c.expectW);
        const bool warned = c.u == 3 || c.v == 3 || c.w == 3;
        EXPECT_EQ(log.EntriesOfType(kLogTypeWarning).size(), warned ? 1u : 0u);
        if (warned)
        {
            EXPECT_TRUE(log.HasEntry("Using mirror once texture wrap mode which is not supported by the platform. "
                                     "Using mirror wrap mode instead, check "
                                     "SystemInfo.supportsTextureWrapMirrorOnce before using.\n"));
        }
    }
}

TEST_F(GLTextureSettingsTest, AnisotropyModesAndLimits)
{
    struct Case
    {
        int mode;
        int filter, aniso;
        int expected;
    };
    const Case cases[] = {
        {1, 1, 0, 1},  {1, 0, 8, 1},  {1, 1, 4, 4}, {1, 1, 30, 16}, // per texture
        {2, 1, 1, 9},  {2, 0, 5, 1},  {2, 1, 0, 1}, {2, 1, 12, 12}, // forced on: raised to 9
        {0, 1, 8, 1},  {0, 2, 16, 1},                               // disabled: both limits 1
    };
    for (const Case& c : cases)
    {
        UpdateAnisotropicFilteringMode(c.mode, true);
        GLTextureSettings s;
        s.m_FilterMode = c.filter;
        s.m_Aniso = c.aniso;
        EXPECT_EQ(Applied(s).anisoLevel, c.expected) << c.mode << " " << c.filter << " " << c.aniso;
        EXPECT_EQ(s.GetEffectiveAnisoLevel(), c.expected);
    }
    EXPECT_FALSE(UpdateAnisotropicFilteringMode(0, false)); // unchanged mode

    LogTestCapture log;
    SetGlobalAnisoLimits(0, 17);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "gUserMinAniso < 1"));
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "gUserMaxAniso > 16"));
    int minLevel = 0, maxLevel = 0;
    GetGlobalAnisoLimits(minLevel, maxLevel);
    EXPECT_EQ(minLevel, 0); // kept as given
    EXPECT_EQ(maxLevel, 17);
}

TEST_F(GLTextureSettingsTest, SerializedFormAndVersionOneWrapMode)
{
    GLTextureSettings s;
    s.m_FilterMode = 2;
    s.m_Aniso = 3;
    s.m_MipBias = -0.5f;
    s.m_WrapU = 1;
    s.m_WrapV = 2;
    s.m_WrapW = 3;
    const std::vector<uint8_t> bytes = WriteValueBytes(s);
    EXPECT_EQ(bytes.size(), 24u);
    GLTextureSettings back;
    back.m_WrapU = 0;
    ASSERT_TRUE(ReadValueBytes(bytes, back));
    EXPECT_EQ(std::memcmp(&back, &s, sizeof(s)), 0);

    TypeTree tree = BuildValueTypeTree(s);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);

    // Version 1: one "m_WrapMode" for every coordinate.
    OldTextureSettings old;
    TypeTree oldTree = BuildValueTypeTree(old);
    GLTextureSettings upgraded;
    ASSERT_TRUE(ConvertingReadValueBytes(oldTree, WriteValueBytes(old), upgraded));
    EXPECT_EQ(upgraded.m_WrapU, 2);
    EXPECT_EQ(upgraded.m_WrapV, 2);
    EXPECT_EQ(upgraded.m_WrapW, 2);
}
