// FastPropertyName: the 32-bit id of a shader property. The top two bits select a built-in table of the
// graphics device (01 vectors, 10 matrices, 11 textures); plain ids index the name registry; -1 is no name.
#pragma once

#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1;

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool IsBuiltinVector() const { return index != -1 && (static_cast<uint32_t>(index) >> 30) == 1u; }
    // Interns the name: equal names get equal ids (FastPropertyNameRegistry.cpp).
    void SetName(const char* name);
};

inline constexpr int32_t kShaderPropBuiltinVectorFlag = 0x40000000;

// Indices into the built-in vector table that code outside the shader runtime names directly.
enum BuiltinShaderVectorParam : int32_t
{
    kShaderVecProbesOcclusion = 47,
    kShaderVecSHAr = 67,
    kShaderVecSHAg = 68,
    kShaderVecSHAb = 69,
    kShaderVecSHBr = 70,
    kShaderVecSHBg = 71,
    kShaderVecSHBb = 72,
    kShaderVecSHC = 73,
    kShaderVecBuiltinCount = 120
};

inline FastPropertyName MakeBuiltinVectorPropertyName(int32_t builtinIndex)
{
    FastPropertyName name;
    name.index = kShaderPropBuiltinVectorFlag | builtinIndex;
    return name;
}

// The text of a built-in vector property, or null for an index this table does not name yet.
const char* GetBuiltinVectorPropertyName(int32_t builtinIndex);
// The text of any id this build can name: built-in vectors so far; "<noninit>" for -1, else "<unknown>".
const char* GetFastPropertyNameText(FastPropertyName name);
