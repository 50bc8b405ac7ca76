// GL context levels: the OpenGL ES and desktop OpenGL versions the back end targets, their display names, the
// level a renderer kind asks for and the level a request settles to once the driver's version is known.
#pragma once

#include <cstdint>

typedef int32_t GLContextLevel;
enum : GLContextLevel
{
    kGLLevelUnspecified = 0,
    kGLLevelES20 = 1,
    kGLLevelES30 = 2,
    kGLLevelES31 = 3,
    kGLLevelES31AEP = 4,
    kGLLevelCore32 = 5,
    kGLLevelCore33 = 6,
    kGLLevelCore40 = 7,
    kGLLevelCore41 = 8,
    kGLLevelCore42 = 9,
    kGLLevelCore43 = 10,
    kGLLevelCore44 = 11,
    kGLLevelCore45 = 12,
    kGLLevelCount = 13
};

inline bool IsGLESLevel(GLContextLevel level) { return level >= kGLLevelES20 && level <= kGLLevelES31AEP; }
inline bool IsGLCoreLevel(GLContextLevel level) { return level >= kGLLevelCore32 && level <= kGLLevelCore45; }

struct GLContextLevelInfo
{
    int32_t major;
    int32_t minor;
    bool isES;
};

// The level's display name; the "(no extensions)" form when "force-clamped" is on the command line. Levels out
// of range read as level 0.
const char* GetGLContextLevelName(GLContextLevel level);
// The level's version row; level 0 and levels out of range give {0, 0, false}.
GLContextLevelInfo GetContextLevelInfo(GLContextLevel level);
// The level whose row is (major, minor) among the ES levels or the desktop ones; 0 when none.
GLContextLevel FindContextLevel(int32_t major, int32_t minor, bool isES);
// The level a renderer kind asks for (8 ES 2.0, 11 ES 3.1 AEP, 17 core 4.5, other GL kinds 0); a non-zero
// forced level wins.
GLContextLevel GetRequestedGLContextLevel(int32_t rendererKind, GLContextLevel forcedLevel);
// The level a request settles to on a driver reporting (major, minor): never above the request, never above
// the highest desktop level. A level-0 request settles from the driver as a desktop one.
GLContextLevel SettleGLContextLevel(GLContextLevel requested, int32_t major, int32_t minor);
