// Names of the built-in vector properties known so far; the shader runtime completes the table.
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
struct BuiltinVectorName
{
    int32_t index;
    const char* name;
};

const BuiltinVectorName kBuiltinVectorNames[] = {
    {kShaderVecProbesOcclusion, "tolvo_ProbesOcclusion"},
    {kShaderVecSHAr, "tolvo_SHAr"},
    {kShaderVecSHAg, "tolvo_SHAg"},
    {kShaderVecSHAb, "tolvo_SHAb"},
    {kShaderVecSHBr, "tolvo_SHBr"},
    {kShaderVecSHBg, "tolvo_SHBg"},
    {kShaderVecSHBb, "tolvo_SHBb"},
    {kShaderVecSHC, "tolvo_SHC"},
};
} // namespace

const char* GetBuiltinVectorPropertyName(int32_t builtinIndex)
{
    for (const BuiltinVectorName& entry : kBuiltinVectorNames)
        if (entry.index == builtinIndex)
            return entry.name;
    return nullptr;
}

const char* GetFastPropertyNameText(FastPropertyName name)
{
    if (name.index == -1)
        return "<noninit>";
    if (name.IsBuiltinVector())
    {
        const char* text = GetBuiltinVectorPropertyName(name.index & ~kShaderPropBuiltinVectorFlag);
        if (text != nullptr)
            return text;
    }
    return "<unknown>";
}
