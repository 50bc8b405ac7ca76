// ShaderGlobalState: the global keywords and global shader properties every pass application reads. One
// process-wide instance lives from the player's graphics start-up to its shutdown; render loops copy it by
// value to save and restore it around their work.
#pragma once

#include <cstdint>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

struct ShaderGlobalState
{
    ShaderGlobalState() : globalProperties(kMemShader) {}
    ShaderGlobalState(const ShaderGlobalState& other) = default;
    // Copies the keyword word and mask as they are, the properties through the table's own assignment.
    ShaderGlobalState& operator=(const ShaderGlobalState& other);

    int32_t keywordStateWord = 0;
    ShaderKeywordMask globalKeywords;
    ShaderPropertyTable globalProperties;
    bool usePassStencilState = true;
};

// Creates the instance (after the graphics device) and stores it in the process-wide pointer.
ShaderGlobalState* CreateGlobalShaderState();
// Destroys the instance, if any; the pointer is null afterwards.
void DestroyGlobalShaderState();
// Null before creation and after destruction.
ShaderGlobalState* GetGlobalShaderState();
