// Shader tags: the keys and values of subshader and pass tags ("LIGHTMODE" = "FORWARDBASE"), interned without
// regard to ASCII letter case into one id space; the well-known tags and the pass-type table get fixed ids
// when the registry is created. Also the process-wide render-pipeline name subshader selection matches.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

extern const char* const kUnknownShaderTagText; // "<unknown tag>"

struct ShaderTag
{
    int32_t id = 0;

    ShaderTag() = default;
    explicit constexpr ShaderTag(int32_t i) : id(i) {}
    bool operator==(const ShaderTag& o) const { return id == o.id; }
    bool operator!=(const ShaderTag& o) const { return id != o.id; }
    bool operator<(const ShaderTag& o) const { return id < o.id; }

    // The id of the text, interning it when new.
    static ShaderTag GetOrCreate(const CoreString& text);
    // 0 for the empty text, else GetOrCreate.
    static ShaderTag FromString(const CoreString& text);
    // The text first registered for the id; "" for 0, "<unknown tag>" for an id never handed out.
    static CoreString ToString(ShaderTag tag);

    static void InitializeRegistry();
    static void DestroyRegistry();
    static bool RegistryExists();
};

// The well-known tags; each holds 0 until the registry is created.
extern ShaderTag kLightModeTag, kShadowCasterTag, kShadowCollectorTag, kVertexTag, kVertexLMTag, kVertexLMRGBMTag,
    kTrueTag, kQueueTag, kRequireOptionsTag, kForceNoShadowCastingTag, kIgnoreProjectorTag, kShadowSupportTag,
    kPassFlagsTag, kRenderTypeTag, kDisableBatchingTag, kLodFadingTag, kRenderPipelineTag;

enum ShaderPassType : int32_t
{
    kPassAlways = 0,
    kPassVertex,
    kPassVertexLM,
    kPassVertexLMRGBM,
    kPassForwardBase,
    kPassForwardAdd,
    kPassPrePassBase,
    kPassPrePassFinal,
    kPassShadowCaster,
    kPassShadowCollector,
    kPassDeferred,
    kPassMeta,
    kPassMotionVectors,
    kPassNeverExecuted,
    kPassSRPDefaultUnlit,
    kShaderPassTypeCount
};

// The light-mode value naming each pass type (0 until the registry is created).
extern ShaderTag g_ShaderPassTypeTags[kShaderPassTypeCount];
extern const char* const kShaderPassTypeLightModes[kShaderPassTypeCount];

// The global render-pipeline name; exists between its order-0 start-up and clean-up callbacks.
CoreString& GetGlobalRenderPipeline();
