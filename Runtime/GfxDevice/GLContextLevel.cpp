// GL context levels, their names and settling.
#include "Runtime/GfxDevice/GLContextLevel.h"

#include <algorithm>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
struct LevelRow
{
    GLContextLevelInfo info;
    const char* name;
    const char* clampedName;
};

const LevelRow kLevels[kGLLevelCount] = {
    {{0, 0, false}, " <OpenGL>", " <OpenGL>"},
    {{2, 0, true}, " <OpenGL ES 2.0>", " <OpenGL ES 2.0 (no extensions)>"},
    {{3, 0, true}, " <OpenGL ES 3.0>", " <OpenGL ES 3.0 (no extensions)>"},
    {{3, 1, true}, " <OpenGL ES 3.1>", " <OpenGL ES 3.1 (no extensions)>"},
    {{3, 1, true}, " <OpenGL ES 3.1 AEP>", " <OpenGL ES 3.1 AEP (no extensions)>"},
    {{3, 2, false}, " <OpenGL 3.2>", " <OpenGL 3.2 (no extensions)>"},
    {{3, 3, false}, " <OpenGL 3.3>", " <OpenGL 3.3 (no extensions)>"},
    {{4, 0, false}, " <OpenGL 4.0>", " <OpenGL 4.0 (no extensions)>"},
    {{4, 1, false}, " <OpenGL 4.1>", " <OpenGL 4.1 (no extensions)>"},
    {{4, 2, false}, " <OpenGL 4.2>", " <OpenGL 4.2 (no extensions)>"},
    {{4, 3, false}, " <OpenGL 4.3>", " <OpenGL 4.3 (no extensions)>"},
    {{4, 4, false}, " <OpenGL 4.4>", " <OpenGL 4.4 (no extensions)>"},
    {{4, 5, false}, " <OpenGL 4.5>", " <OpenGL 4.5 (no extensions)>"},
};

bool InRange(GLContextLevel level) { return level >= 0 && level < kGLLevelCount; }
} // namespace

const char* GetGLContextLevelName(GLContextLevel level)
{
    const LevelRow& row = kLevels[InRange(level) ? level : 0];
    return HasCommandLineArgument("force-clamped") ? row.clampedName : row.name;
}

GLContextLevelInfo GetContextLevelInfo(GLContextLevel level) { return kLevels[InRange(level) ? level : 0].info; }

GLContextLevel FindContextLevel(int32_t major, int32_t minor, bool isES)
{
    const GLContextLevel first = isES ? kGLLevelES20 : kGLLevelCore32;
    const GLContextLevel last = isES ? kGLLevelES31AEP : kGLLevelCore45;
    for (GLContextLevel level = first; level <= last; ++level)
        if (kLevels[level].info.major == major && kLevels[level].info.minor == minor)
            return level;
    return kGLLevelUnspecified;
}

GLContextLevel GetRequestedGLContextLevel(int32_t rendererKind, GLContextLevel forcedLevel)
{
    if (forcedLevel != kGLLevelUnspecified)
        return forcedLevel;
    switch (rendererKind)
    {
        case 8: return kGLLevelES20;
        case 11: return kGLLevelES31AEP;
        case 17: return kGLLevelCore45;
        default: return kGLLevelUnspecified;
    }
}

GLContextLevel SettleGLContextLevel(GLContextLevel requested, int32_t major, int32_t minor)
{
    if (IsGLESLevel(requested))
    {
        if (major == 2)
            return std::min<GLContextLevel>(kGLLevelES20, requested);
        if (major == 3 && minor == 0)
            return std::min<GLContextLevel>(kGLLevelES30, requested);
        return requested;
    }
    // Level 0 (and anything out of range) asks for the best the desktop driver offers.
    if (!IsGLCoreLevel(requested))
        requested = kGLLevelCore45;
    GLContextLevel fromDriver = kGLLevelCore45;
    if (major == 3)
        return minor <= 2 ? kGLLevelCore32 : std::min<GLContextLevel>(kGLLevelCore33, requested);
    if (major == 4)
        // 4.6 and later would name a level with no row.
        fromDriver = static_cast<GLContextLevel>(std::clamp<int64_t>(int64_t(minor) + 7, kGLLevelCore40, kGLLevelCore45));
    return std::min(fromDriver, requested);
}
