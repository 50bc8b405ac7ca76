// The call wrapper's caching rules, context-bound names and draw selection, on the counting table.
#include "Runtime/GfxDevice/opengles/GLCallWrapper.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GLTestSupport.h"
#include "Runtime/GfxDevice/GLWindowLibrary.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class GLCallWrapperTest : public ::testing::Test
{
protected:
    GLCallWrapper wrapper;
    CountingGLTable table{wrapper.api};
};
} // namespace

TEST_F(GLCallWrapperTest, RepeatedSettersAreSkippedOnlyWhileCaching)
{
    for (bool caching : {false, true})
    {
        wrapper.SetCachingEnabled(caching);
        table.Clear();
        for (int i = 0; i < 2; ++i)
        {
            wrapper.UseProgram(7 + caching, false);
            wrapper.BindBuffer(kGLBufferTargetArray, 3 + caching);
            wrapper.Enable(caching ? kGLCapBlend : kGLCapDepthTest);
            wrapper.BindTexture(2 + caching, 5, GL_TEXTURE_2D);
            wrapper.BindSampler(2, 9 + caching);
            wrapper.BindUniformBufferBase(63, 4 + caching);
        }
        const int expected = caching ? 1 : 2;
        for (const char* name : {"glUseProgram", "glBindBuffer", "glEnable", "glBindTexture", "glBindSampler",
                                 "glBindBufferBase"})
            EXPECT_EQ(table.Count(name), expected) << name << " caching " << caching;
    }
    // The cache was kept while caching was off, so the first call after switching on was already trusted.
    EXPECT_EQ(table.calls.front(), "glUseProgram 8");
}

TEST_F(GLCallWrapperTest, DeletingTheCurrentProgramUnbindsItFirst)
{
    GLuint program = 12;
    wrapper.SetCachingEnabled(true);
    wrapper.UseProgram(program, true);
    table.Clear();
    wrapper.DeleteProgram(program);
    EXPECT_EQ(table.calls, (std::vector<std::string>{"glUseProgram 0", "glDeleteProgram 12"}));
    EXPECT_EQ(wrapper.GetCurrentProgram(), 0u);
    EXPECT_EQ(program, GLCallWrapper::kInvalidName);
    // The tessellation flag went with the program.
    wrapper.DrawArrays(0, 0, 3, 1);
    EXPECT_EQ(table.calls.back(), "glDrawArrays 4 0 3");
}

TEST_F(GLCallWrapperTest, DeletedBufferLeavesNoCacheThatSkipsANewBufferOfTheSameName)
{
    wrapper.SetCachingEnabled(true);
    wrapper.BindUniformBufferBase(63, 21);
    wrapper.BindBuffer(kGLBufferTargetArray, 21);
    wrapper.SetVertexAttrib(0, 21, 1, 3, 12, 0);
    GLuint buffer = 21;
    table.Clear();
    wrapper.DeleteBuffer(buffer);
    EXPECT_EQ(table.calls, (std::vector<std::string>{"glBindBuffer 34962 0", "glBindBufferBase 35345 63 0",
                                                     "glDeleteBuffers 1 " + GfxRecordText(&buffer)}));
    EXPECT_EQ(buffer, GLCallWrapper::kInvalidName);
    // The driver hands the number out again: every binding of it must reach GL.
    table.Clear();
    wrapper.BindUniformBufferBase(63, 21);
    wrapper.SetVertexAttrib(0, 21, 1, 3, 12, 0);
    EXPECT_EQ(table.Count("glBindBufferBase"), 1);
    EXPECT_EQ(table.Count("glBindBuffer"), 1);
    EXPECT_EQ(table.Count("glVertexAttribPointer"), 1);
    // Invalid names are ignored.
    GLuint none = 0;
    table.Clear();
    wrapper.DeleteBuffer(none);
    EXPECT_TRUE(table.calls.empty());
}

TEST_F(GLCallWrapperTest, VertexArraysBindOnlyInTheContextThatMadeThem)
{
    wrapper.SetCachingEnabled(true);
    wrapper.SetCurrentContext(0xA000);
    const GLContextBoundName vertexArray = wrapper.GenVertexArray();
    EXPECT_EQ(vertexArray.context, 0xA000u);
    wrapper.BindVertexArray(vertexArray);
    wrapper.SetCurrentContext(0xB000);
    wrapper.BindVertexArray(GLContextBoundName{0, 0xB000});
    wrapper.BindVertexArray(vertexArray);
    GLContextBoundName deleted = vertexArray;
    wrapper.DeleteVertexArray(deleted);
    const std::vector<std::string> names = table.Names();
    ASSERT_EQ(table.calls.size(), 5u);
    EXPECT_EQ(table.calls[1], "glBindVertexArray 1");
    EXPECT_EQ(table.calls[2], "glBindVertexArray 0");
    EXPECT_EQ(table.calls[3], "glBindVertexArray 4294967295");
    EXPECT_EQ(names[4], "glDeleteVertexArrays");
    EXPECT_EQ(deleted.name, 0u);
    EXPECT_EQ(deleted.context, GLCallWrapper::kInvalidName);
}

TEST_F(GLCallWrapperTest, StencilStateComparesContentsNotTheRecordAddress)
{
    auto state = std::make_unique<DeviceStencilStateGLES>();
    state->enable = 1;
    wrapper.SetStencilState(*state, 3);
    const size_t first = table.calls.size();
    EXPECT_EQ(first, 6u); // enable + two func + two op + mask
    // Same contents: skipped even with caching off.
    wrapper.SetStencilState(*state, 3);
    EXPECT_EQ(table.calls.size(), first);
    // The same record rewritten in place (as a freed and reused record would be) must be applied.
    state->gl[0] = GL_LESS;
    wrapper.SetStencilState(*state, 3);
    EXPECT_EQ(table.Count("glStencilFuncSeparate"), 4);
    EXPECT_EQ(table.calls[first], "glEnable 2960");
    wrapper.SetStencilState(*state, 4);
    EXPECT_EQ(table.Count("glStencilFuncSeparate"), 6);
}

TEST_F(GLCallWrapperTest, DrawSelection)
{
    struct Case
    {
        int topology, baseVertex, instances, indexSize;
        bool tessellated;
        const char* call;
    };
    const Case cases[] = {
        {0, 0, 1, 2, false, "glDrawElements 4 6 5123 0x10"},
        {1, 0, 1, 4, false, "glDrawElements 5 6 5125 0x10"},
        {3, 2, 1, 2, false, "glDrawElementsBaseVertex 1 6 5123 0x10 2"},
        {5, 2, 3, 2, false, "glDrawElementsInstancedBaseVertex 0 6 5123 0x10 3 2"},
        {4, 0, 3, 2, false, "glDrawElementsInstanced 3 6 5123 0x10 3"},
        {0, 0, 1, 2, true, "glDrawElements 14 6 5123 0x10"},
    };
    for (const Case& c : cases)
    {
        wrapper.UseProgram(c.tessellated ? 2 : 1, c.tessellated);
        wrapper.DrawElements(c.topology, 0x10, 6, c.baseVertex, c.instances, c.indexSize);
        EXPECT_EQ(table.calls.back(), c.call);
    }
    wrapper.UseProgram(1, false);
    wrapper.DrawArrays(1, 2, 9, 4);
    EXPECT_EQ(table.calls.back(), "glDrawArraysInstanced 5 2 9 4");
    wrapper.features.instancing = false;
    wrapper.DrawArrays(1, 2, 9, 4);
    EXPECT_EQ(table.calls.back(), "glDrawArrays 5 2 9");

    LogTestCapture log;
    wrapper.features.index32 = false;
    table.Clear();
    wrapper.DrawElements(0, 0, 6, 0, 1, 4);
    EXPECT_TRUE(table.calls.empty());
    EXPECT_TRUE(log.HasEntry("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call"));
}

TEST_F(GLCallWrapperTest, IndirectIndexedDrawsUseTheBoundIndexSize)
{
    wrapper.SetCachingEnabled(true);
    wrapper.BindElementArrayBuffer(4, 4);
    wrapper.DrawElementsIndirect(0, 8, 16);
    EXPECT_EQ(table.calls.back(), "glDrawElementsIndirect 4 5125 0x10");
    wrapper.BindElementArrayBuffer(5, 2);
    wrapper.DrawElementsIndirect(0, 8, 16);
    EXPECT_EQ(table.calls.back(), "glDrawElementsIndirect 4 5123 0x10");
    EXPECT_EQ(table.Count("glBindBuffer"), 3); // two index buffers, the indirect buffer once
}

TEST_F(GLCallWrapperTest, ZeroStrideAttributesSetConstants)
{
    struct Case
    {
        uint16_t format;
        uint32_t offset;
        const char* constant;
    };
    GLfloat seen[4] = {};
    table.glVertexAttrib4fv = [&](GLuint, const GLfloat* value) { std::copy(value, value + 4, seen); };
    const Case cases[] = {{1, 4, "1 0 0 1"}, {1, 8, "1 1 1 1"}, {1, 0, "0 0 1 0"},
                          {1, 12, "0 0 0 0"}, {0, 0, "0 0 -1 0"}, {0, 4, "1 0 0 -1"}};
    for (const Case& c : cases)
    {
        wrapper.SetVertexAttrib(1, 0, c.format, 4, 0, c.offset);
        const std::string text = GfxRecordText(seen[0]) + " " + GfxRecordText(seen[1]) + " " +
                                 GfxRecordText(seen[2]) + " " + GfxRecordText(seen[3]);
        EXPECT_EQ(text, c.constant) << c.format << "/" << c.offset;
    }
}

TEST_F(GLCallWrapperTest, ResetStateIssuesTheDefaultsThenTrustsTheCache)
{
    wrapper.features.maxTextureUnits = 2;
    wrapper.features.maxVertexAttribs = 2;
    wrapper.features.maxUniformBufferBindings = 1;
    wrapper.features.maxTransformFeedbackBuffers = 1;
    wrapper.features.maxStorageBufferBindings = 1;
    wrapper.features.maxAtomicCounterBufferBindings = 1;
    wrapper.LoadEntryPoints(kGLLevelCore45); // no window library installed: only the level is taken
    CountingGLTable refill(wrapper.api);
    wrapper.SetCachingEnabled(true);
    wrapper.Enable(kGLCapDepthTest);
    wrapper.SetStencilState(DeviceStencilStateGLES{}, 0);
    refill.Clear();
    wrapper.ResetState();
    EXPECT_TRUE(wrapper.IsCachingEnabled());
    const std::vector<std::string> expected = {
        "glDisable 2929", "glDisable 3042", "glDisable 32926", "glDisable 2960", "glDisable 32823",
        "glDisable 3089", "glDisable 36281", "glEnable 3024", "glEnable 32925", "glEnable 34895",
        "glEnable 34370", "glDepthMask 0", "glEnable 2929", "glDepthFunc 519", "glColorMask 1 1 1 1",
        "glBlendFuncSeparate 1 0 1 0", "glBlendEquationSeparate 32774 32774", "glStencilFuncSeparate 1028 519 0 255",
        "glStencilOpSeparate 1028 7680 7680 7680", "glStencilFuncSeparate 1029 519 0 255",
        "glStencilOpSeparate 1029 7680 7680 7680", "glStencilMask 255", "glCullFace 1029", "glEnable 2884",
        "glFrontFace 2304", "glDisable 10754", "glPolygonMode 1032 6914", "glBindSampler 0 0", "glBindSampler 1 0",
        "glBindBuffer 34962 0", "glBindBuffer 34963 0", "glBindBuffer 36671 0", "glBindBuffer 36662 0",
        "glBindBuffer 36663 0", "glBindBufferBase 35345 0 0", "glBindBufferBase 35982 0 0",
        "glBindBufferBase 37074 0 0", "glBindBufferBase 37568 0 0", "glBindBuffer 37102 0", "glUseProgram 0",
        "glActiveTexture 33985", "glBindTexture 3553 0", "glActiveTexture 33984", "glBindTexture 3553 0",
        "glPixelStorei 3314 0", "glPixelStorei 3333 1", "glPixelStorei 3317 1", "glBindVertexArray 0",
        "glDisableVertexAttribArray 0", "glDisableVertexAttribArray 1"};
    EXPECT_EQ(refill.calls, expected);
    // From now on repeats are skipped, and the stencil state forgotten by the reset is applied again.
    refill.Clear();
    wrapper.Enable(kGLCapDepthTest);
    wrapper.UseProgram(0, false);
    wrapper.BindTexture(0, 0, GL_TEXTURE_2D);
    EXPECT_TRUE(refill.calls.empty());
    wrapper.SetStencilState(DeviceStencilStateGLES{}, 0);
    EXPECT_EQ(refill.Count("glStencilFuncSeparate"), 2);
}

TEST_F(GLCallWrapperTest, CreationLineWritesTheWholeHandle)
{
    LogTestCapture log;
    wrapper.LoadEntryPoints(kGLLevelES31AEP);
    wrapper.SetCurrentContext(uintptr_t(0x7F0000001234));
    PrintGLDeviceCreationLine(wrapper, 3, 2);
    EXPECT_TRUE(log.Contains("OPENGL LOG: Creating OpenGL ES 3.2 graphics device ; Context level  <OpenGL ES 3.1 AEP> ; "
                             "Context handle 139637976732212\n"));
    wrapper.LoadEntryPoints(kGLLevelCore45);
    wrapper.SetCurrentContext(kNoGLContextHandle);
    PrintGLDeviceCreationLine(wrapper, 4, 5);
    EXPECT_TRUE(log.Contains("Creating OpenGL 4.5 graphics device ; Context level  <OpenGL 4.5> ; Context handle 3735936685\n"));
}
