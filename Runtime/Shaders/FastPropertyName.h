// FastPropertyName: the 32-bit id of a shader property. The top two bits select a built-in table of the
// graphics device (01 vectors, 10 matrices, 11 textures); plain ids index the name registry; -1 is no name.
// Names set before the registry starts (from static initialisers) are queued and replayed, in order, by the
// registry's start-up callback.
#pragma once

#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1;

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool IsBuiltin() const { return index != -1 && (static_cast<uint32_t>(index) >> 30) != 0u; }
    bool IsBuiltinVector() const { return index != -1 && (static_cast<uint32_t>(index) >> 30) == 1u; }
    bool IsBuiltinMatrix() const { return index != -1 && (static_cast<uint32_t>(index) >> 30) == 2u; }
    bool IsBuiltinTexture() const { return index != -1 && (static_cast<uint32_t>(index) >> 30) == 3u; }

    // Interns the name and stores its id. Before the registry's first start the call is queued (the name is
    // kept by pointer: pass a literal) and the id stays as the caller set it (-1); without a registry after
    // that, the id becomes -1.
    void SetName(const char* name);
    // The name of the id: "<noninit>" for -1 and for ids no table holds.
    const char* GetName() const;
};

inline constexpr int32_t kShaderPropBuiltinVectorFlag = 0x40000000;
inline constexpr int32_t kShaderPropBuiltinMatrixFlag = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kShaderPropBuiltinTextureFlag = static_cast<int32_t>(0xC0000000u);
inline constexpr int32_t kShaderPropBuiltinIndexMask = 0x3FFFFFFF;

// The queue of names set before the registry exists, and the report when it is full.
enum : int32_t
{
    kPendingPropertyNameQueueSize = 500
};
extern const char* const kPendingPropertyNameLimitMessage; // "...has reached the limit %d MaxLimit %d"
constexpr int kPendingPropertyNameLimitExitStatus = -1;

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

// The id of a name. Never queues: without a registry the result is -1.
int32_t PropertyNameToID(const char* name);

// The 28-bit name hash of animation bindings: CRC-32 of the name's bytes, masked with 0x0FFFFFFF.
uint32_t PropertyNameHash(const char* name);
// The id of a registered name with that hash (the one that sorts last when several share it), else -1.
void FindPropertyNameByHash(uint32_t hash, FastPropertyName* out);

// The registry's start-up and clean-up callbacks (registered at order 0). The start builds the built-in
// search tables, declares the empty name (id 0) and replays the queue; the clean-up frees every name and
// resets the counter.
namespace FastPropertyNameRegistry
{
void StaticInitialize(void* = nullptr);
void StaticCleanup(void* = nullptr);
bool Exists();
// Ids handed out so far (the empty name included); 0 without a registry.
int32_t GetRegisteredNameCount();
// Names queued before the first start.
int32_t GetPendingCount();
}
