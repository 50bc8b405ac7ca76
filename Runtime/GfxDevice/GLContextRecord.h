// The OpenGL device's context record and its level table: which window and GL context the device draws with,
// and which core-profile version each desktop level stands for. The platform layer creates the records; the
// device keeps the main one.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GLContextLevel.h"

// Host-sized handles: the window and the context of the platform's GL layer.
struct GLContextRecord
{
    void* window = nullptr;
    void* context = nullptr;
    int32_t flag = 0;
};

struct GLLevelVersion
{
    int32_t level;
    int32_t major;
    int32_t minor;
};

// Desktop levels 5 to 12; levels 1 to 4 are the GLES levels.
inline constexpr GLLevelVersion kGLLevelTable[] = {
    {5, 3, 2}, {6, 3, 3}, {7, 4, 0}, {8, 4, 1}, {9, 4, 2}, {10, 4, 3}, {11, 4, 4}, {12, 4, 5},
};

// The level of a core version, 0 when it is not in the table.
inline int32_t GetGLLevelOfVersion(int32_t major, int32_t minor)
{
    for (const GLLevelVersion& entry : kGLLevelTable)
        if (entry.major == major && entry.minor == minor)
            return entry.level;
    return 0;
}

// The device's main record and the level of its context; the platform layer sets them when it creates the
// main context.
inline GLContextRecord*& MainGLContextRecordSlot()
{
    static GLContextRecord* record = nullptr;
    return record;
}
inline void SetMainGLContextRecord(GLContextRecord* record) { MainGLContextRecordSlot() = record; }
inline GLContextRecord* GetMainGLContextRecord() { return MainGLContextRecordSlot(); }
inline int32_t& GLContextLevelSlot()
{
    static int32_t level = 0;
    return level;
}
inline void SetGLContextLevel(int32_t level) { GLContextLevelSlot() = level; }
inline int32_t GetCreatedGLContextLevel() { return GLContextLevelSlot(); }
