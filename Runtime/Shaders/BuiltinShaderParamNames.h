// BuiltinShaderParamNames: the names of the shader parameters the graphics device supplies itself. Property
// ids encode them in their top two bits (01 vectors, 10 matrices, 11 textures) with the table index below.
// The index-ordered tables are constant data; Create builds the sorted search arrays (names, aliases and
// array base names) when the property-name registry starts, and Destroy frees them at its clean-up.
#pragma once

#include <cstdint>

enum : int32_t
{
    kBuiltinSlotParamCount = 6,
    kBuiltinVectorParamCount = 120,
    kBuiltinMatrixParamCount = 21,
    kBuiltinTextureParamCount = 23,
    kBuiltinVectorAliasCount = 16,
    kBuiltinMatrixAliasCount = 17,
    kBuiltinVectorArrayCount = 7,
    kBuiltinMatrixArrayCount = 1
};

struct BuiltinParamAlias
{
    const char* name;
    int32_t index;
};
struct BuiltinParamArray
{
    const char* name;
    int32_t firstIndex;
    int32_t count;
};

extern const char* const kBuiltinSlotNames[kBuiltinSlotParamCount];
extern const char* const kBuiltinVectorNames[kBuiltinVectorParamCount];
extern const char* const kBuiltinMatrixNames[kBuiltinMatrixParamCount];
extern const char* const kBuiltinTextureNames[kBuiltinTextureParamCount];
extern const BuiltinParamAlias kBuiltinVectorAliases[kBuiltinVectorAliasCount];
extern const BuiltinParamAlias kBuiltinMatrixAliases[kBuiltinMatrixAliasCount];
extern const BuiltinParamArray kBuiltinVectorArrays[kBuiltinVectorArrayCount];
extern const BuiltinParamArray kBuiltinMatrixArrays[kBuiltinMatrixArrayCount];

namespace BuiltinShaderParamNames
{
// Builds the search arrays once; a second call does nothing.
void Create();
void Destroy();
bool IsCreated();
}

// Binary searches by byte-wise comparison; index may be null. False when absent (or before Create).
bool FindBuiltinSlotParam(const char* name, int32_t* index);
bool FindBuiltinVectorParam(const char* name, int32_t* index);
bool FindBuiltinMatrixParam(const char* name, int32_t* index);
bool FindBuiltinTextureParam(const char* name, int32_t* index);
// Element counts: the array's count at its first index, 1 everywhere else (and outside the table).
uint16_t GetBuiltinVectorArraySize(int32_t index);
uint16_t GetBuiltinMatrixArraySize(int32_t index);
// The canonical name of an index, "<noninit>" at or beyond the table size; need no Create.
const char* GetBuiltinSlotName(int32_t index);
const char* GetBuiltinVectorName(int32_t index);
const char* GetBuiltinMatrixName(int32_t index);
const char* GetBuiltinTextureName(int32_t index);
// True for the seven vector array names and "tolvo_WorldToShadow".
bool IsBuiltinArrayName(const char* name);
