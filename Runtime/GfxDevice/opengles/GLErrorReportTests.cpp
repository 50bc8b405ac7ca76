// GL error check and report on scripted error queues.
#include "Runtime/GfxDevice/opengles/GLErrorReport.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GLApi.h"
#include "Runtime/GfxDevice/opengles/GLTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

TEST(GLErrorReport, PendingErrorsAreReportedInWordsWithThePlace)
{
    GLApi api;
    CountingGLTable table(api);
    LogTestCapture log;
    EXPECT_TRUE(CheckGLError(api, kGLNativePluginErrorPrefix, "here.cpp", 7));
    EXPECT_TRUE(log.Entries().empty());

    table.errors = {GL_INVALID_ENUM, GL_OUT_OF_MEMORY, 0x0507};
    EXPECT_FALSE(CheckGLError(api, kGLNativePluginErrorPrefix, "here.cpp", 7));
    const std::vector<LogTestCapture::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "OPENGL NATIVE PLUG-IN ERROR: GL_INVALID_ENUM: enum argument out of range");
    EXPECT_EQ(entries[1].message,
              "OPENGL NATIVE PLUG-IN ERROR: GL_OUT_OF_MEMORY: Not enough memory left to execute command");
    EXPECT_EQ(entries[2].message, "OPENGL NATIVE PLUG-IN ERROR: Unknown error");
    EXPECT_EQ(entries[0].file, "here.cpp");
    EXPECT_EQ(entries[0].line, 7);
    EXPECT_EQ(entries[0].mode, 0x2);

    ReportGLError(nullptr, GetGLErrorText(GL_INVALID_FRAMEBUFFER_OPERATION), "f", 1);
    EXPECT_EQ(log.Entries().back().message,
              "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command");
}

TEST(GLErrorReport, AnEndlessErrorQueueStopsAfterElevenReports)
{
    GLApi api;
    CountingGLTable table(api);
    table.glGetError = []() -> GLenum { return GL_INVALID_OPERATION; };
    LogTestCapture log;
    EXPECT_FALSE(CheckGLError(api, nullptr, "f", 1));
    EXPECT_EQ(log.Entries().size(), 11u);
    EXPECT_EQ(table.Count("glGetError"), 11);
    EXPECT_EQ(log.Entries().front().message, "GL_INVALID_OPERATION: Operation illegal in current state");
    EXPECT_TRUE(log.Contains("GLES: error count exceeds 10, stop reporting errors\n"));
}

TEST(GLErrorReport, WithoutGetErrorNothingIsCalled)
{
    GLApi api;
    EXPECT_TRUE(CheckGLError(api, nullptr, "f", 1));
}
