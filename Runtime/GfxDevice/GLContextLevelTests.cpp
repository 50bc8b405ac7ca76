// Context level names, requested levels and settling on the driver's version.
#include "Runtime/GfxDevice/GLContextLevel.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"

TEST(GLContextLevel, NamesPlainAndForceClamped)
{
    struct Case
    {
        GLContextLevel level;
        const char* name;
        const char* clamped;
    };
    const Case cases[] = {
        {0, " <OpenGL>", " <OpenGL>"},
        {1, " <OpenGL ES 2.0>", " <OpenGL ES 2.0 (no extensions)>"},
        {4, " <OpenGL ES 3.1 AEP>", " <OpenGL ES 3.1 AEP (no extensions)>"},
        {5, " <OpenGL 3.2>", " <OpenGL 3.2 (no extensions)>"},
        {12, " <OpenGL 4.5>", " <OpenGL 4.5 (no extensions)>"},
        {13, " <OpenGL>", " <OpenGL>"},
        {-1, " <OpenGL>", " <OpenGL>"},
    };
    GfxTestCommandLine commandLine;
    for (const Case& c : cases)
        EXPECT_STREQ(GetGLContextLevelName(c.level), c.name) << c.level;
    commandLine.Set({"-force-clamped"});
    for (const Case& c : cases)
        EXPECT_STREQ(GetGLContextLevelName(c.level), c.clamped) << c.level;
}

TEST(GLContextLevel, RequestedLevelPerRendererKindAndForcedLevel)
{
    EXPECT_EQ(GetRequestedGLContextLevel(8, 0), 1);
    EXPECT_EQ(GetRequestedGLContextLevel(11, 0), 4);
    EXPECT_EQ(GetRequestedGLContextLevel(17, 0), 12);
    EXPECT_EQ(GetRequestedGLContextLevel(9, 0), 0);
    EXPECT_EQ(GetRequestedGLContextLevel(10, 0), 0);
    EXPECT_EQ(GetRequestedGLContextLevel(9, 6), 6);
    EXPECT_EQ(GetRequestedGLContextLevel(8, 11), 11);
}

TEST(GLContextLevel, SettlesOnTheDriverVersion)
{
    struct Case
    {
        GLContextLevel requested;
        int major, minor;
        GLContextLevel settled;
    };
    const Case cases[] = {
        // ES requests.
        {1, 3, 2, 1},
        {4, 2, 0, 1},
        {4, 3, 0, 2},
        {4, 3, 2, 4}, // llvmpipe's ES 3.2 keeps the request
        {3, 3, 0, 2},
        // Desktop requests.
        {12, 4, 5, 12},
        {12, 4, 6, 12}, // 4.6 would name level 13
        {12, 4, 9, 12},
        {12, 4, 1, 8},
        {8, 4, 5, 8},
        {12, 3, 3, 6},
        {12, 3, 0, 5},
        {6, 3, 1, 5}, // 3.0 to 3.2 give 3.2 whatever was asked
        {12, 5, 0, 12},
        {12, 4, -3, 7},
        // Level 0 settles from the driver as a desktop request, never as ES.
        {0, 4, 5, 12},
        {0, 3, 3, 6},
        {0, 4, 6, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettleGLContextLevel(c.requested, c.major, c.minor), c.settled)
            << c.requested << " on " << c.major << "." << c.minor;
}

TEST(GLContextLevel, FindsLevelsByVersionAndKind)
{
    EXPECT_EQ(FindContextLevel(3, 2, false), 5);
    EXPECT_EQ(FindContextLevel(4, 5, false), 12);
    EXPECT_EQ(FindContextLevel(2, 0, true), 1);
    EXPECT_EQ(FindContextLevel(3, 1, true), 3);
    EXPECT_EQ(FindContextLevel(3, 2, true), 0);
    EXPECT_EQ(FindContextLevel(2, 0, false), 0);
    EXPECT_EQ(GetContextLevelInfo(12).minor, 5);
    EXPECT_FALSE(GetContextLevelInfo(99).isES);
}
