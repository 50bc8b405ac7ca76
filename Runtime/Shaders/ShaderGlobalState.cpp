// The process-wide global shader state.
#include "Runtime/Shaders/ShaderGlobalState.h"

#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
ShaderGlobalState* s_GlobalState = nullptr;
}

ShaderGlobalState& ShaderGlobalState::operator=(const ShaderGlobalState& other)
{
    keywordStateWord = other.keywordStateWord;
    globalKeywords = other.globalKeywords;
    globalProperties = other.globalProperties;
    usePassStencilState = other.usePassStencilState;
    return *this;
}

ShaderGlobalState* CreateGlobalShaderState()
{
    if (s_GlobalState == nullptr)
        s_GlobalState = new (NewWithLabel(sizeof(ShaderGlobalState), kMemShader, 16, __FILE__, __LINE__)) ShaderGlobalState();
    return s_GlobalState;
}

void DestroyGlobalShaderState()
{
    if (s_GlobalState != nullptr)
        TOLVO_DELETE(s_GlobalState, kMemShader);
    s_GlobalState = nullptr;
}

ShaderGlobalState* GetGlobalShaderState()
{
    return s_GlobalState;
}
