// The texture-unit, sampler and program binding cache on the counting table.
#include "Runtime/GfxDevice/opengles/GLBindingCache.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GLTestSupport.h"

namespace
{
class GLBindingCacheTest : public ::testing::Test
{
protected:
    GLBindingCacheTest() { state.api = &wrapper; }
    GLCallWrapper wrapper;
    CountingGLTable table{wrapper.api};
    DeviceStateGLES state;
};
} // namespace

TEST_F(GLBindingCacheTest, SameTextureAndKeyTwiceCostsNothing)
{
    BindTextureToUnit(state, 9, GL_TEXTURE_2D, 3, 5);
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"glActiveTexture", "glGenSamplers", "glSamplerParameteri",
                                                       "glSamplerParameteri", "glSamplerParameteri",
                                                       "glSamplerParameteri", "glSamplerParameteri",
                                                       "glBindSampler", "glBindTexture"}));
    EXPECT_EQ(state.usedUnits, 4);
    table.Clear();
    BindTextureToUnit(state, 9, GL_TEXTURE_2D, 3, 5);
    EXPECT_TRUE(table.calls.empty());
}

TEST_F(GLBindingCacheTest, UnitsAboveTheUsedRangeAlwaysBind)
{
    BindTextureToUnit(state, 9, GL_TEXTURE_2D, 5, 600);
    ResetTextureUnits(state);
    table.Clear();
    BindTextureToUnit(state, 9, GL_TEXTURE_2D, 5, 600);
    EXPECT_EQ(table.Count("glBindTexture"), 1);
    EXPECT_EQ(state.usedUnits, 6);
    // Key 600 is never cached: sampler 0, no sampler object made.
    EXPECT_EQ(table.Count("glGenSamplers"), 0);
    EXPECT_EQ(table.calls[1], "glBindSampler 5 0");
    // Out-of-range units are refused.
    table.Clear();
    BindTextureToUnit(state, 9, GL_TEXTURE_2D, 64, 1);
    BindTextureToUnit(state, 9, GL_TEXTURE_2D, -1, 1);
    EXPECT_TRUE(table.calls.empty());
}

TEST_F(GLBindingCacheTest, UnitsShareOneSamplerPerKeyAndSkipSamplersWithoutCompute)
{
    BindTextureToUnit(state, 1, GL_TEXTURE_2D, 0, 0x41);
    BindTextureToUnit(state, 2, GL_TEXTURE_2D, 1, 0x41);
    EXPECT_EQ(table.Count("glGenSamplers"), 1);
    EXPECT_EQ(table.Count("glBindSampler"), 2);
    EXPECT_EQ(state.samplers[0x41], 1u);
    // Key 0x41: wrap U clamp, filter bilinear.
    EXPECT_EQ(table.calls[2], "glSamplerParameteri 1 10242 33071");
    state.useSamplerObjects = false;
    table.Clear();
    BindTextureToUnit(state, 3, GL_TEXTURE_2D, 2, 7);
    EXPECT_EQ(table.Count("glBindSampler"), 0);
    EXPECT_EQ(state.units[2].samplerKey, 0xFFFFFFFFu);
}

TEST_F(GLBindingCacheTest, ProgramStateBindsProgramPatchesAndClipPlanes)
{
    wrapper.SetCachingEnabled(true);
    BindProgramState(state, 4, true, 3, 0x5);
    EXPECT_EQ(table.calls, (std::vector<std::string>{"glUseProgram 4", "glPatchParameteri 36466 3",
                                                     "glEnable 12288", "glEnable 12290"}));
    EXPECT_EQ(state.dirty, 1);
    table.Clear();
    BindProgramState(state, 4, true, 3, 0x4);
    EXPECT_EQ(table.calls, (std::vector<std::string>{"glDisable 12288"}));
    // A tessellated program draws patches.
    wrapper.DrawArrays(0, 0, 3, 1);
    EXPECT_EQ(table.calls.back(), "glDrawArrays 14 0 3");
}
