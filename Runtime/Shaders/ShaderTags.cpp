// The shader tag registry, the well-known tags, the pass-type table and the global render-pipeline name.
#include "Runtime/Shaders/ShaderTags.h"

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/ShaderNameTable.h"
#include "Runtime/Shaders/ShaderRegistryLock.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

const char* const kUnknownShaderTagText = "<unknown tag>";

constinit ShaderTag kLightModeTag, kShadowCasterTag, kShadowCollectorTag, kVertexTag, kVertexLMTag, kVertexLMRGBMTag,
    kTrueTag, kQueueTag, kRequireOptionsTag, kForceNoShadowCastingTag, kIgnoreProjectorTag, kShadowSupportTag,
    kPassFlagsTag, kRenderTypeTag, kDisableBatchingTag, kLodFadingTag, kRenderPipelineTag;
constinit ShaderTag g_ShaderPassTypeTags[kShaderPassTypeCount];

const char* const kShaderPassTypeLightModes[kShaderPassTypeCount] = {
    "ALWAYS",       "VERTEX",          "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",   "FORWARDADD",    "PREPASSBASE",
    "PREPASSFINAL", "SHADOWCASTER",    "SHADOWCOLLECTOR", "DEFERRED", "META", "MOTIONVECTORS", "NEVEREXECUTED",
    "SRPDEFAULTUNLIT"};

namespace
{
// 'A'..'Z' compare as 'a'..'z', every other byte as an unsigned value.
struct ShaderTagOrder
{
    static int Compare(const char* a, const char* b)
    {
        for (;; ++a, ++b)
        {
            unsigned ca = static_cast<unsigned char>(*a);
            unsigned cb = static_cast<unsigned char>(*b);
            if (ca >= 'A' && ca <= 'Z')
                ca += 'a' - 'A';
            if (cb >= 'A' && cb <= 'Z')
                cb += 'a' - 'A';
            if (ca != cb || ca == 0)
                return static_cast<int>(ca) - static_cast<int>(cb);
        }
    }
};
typedef ShaderNameTable<ShaderTagOrder> TagTable;

constinit ShaderRegistryLock s_Lock;
constinit std::atomic<TagTable*> s_Tags{nullptr};
constinit CoreString* s_RenderPipeline = nullptr;

struct WellKnownTag
{
    ShaderTag* constant;
    const char* text;
};
const WellKnownTag kWellKnownTags[] = {
    {nullptr, "<invalid>"},
    {&kLightModeTag, "LIGHTMODE"},
    {&kShadowCasterTag, "SHADOWCASTER"},
    {&kShadowCollectorTag, "SHADOWCOLLECTOR"},
    {&kVertexTag, "Vertex"},
    {&kVertexLMTag, "VertexLM"},
    {&kVertexLMRGBMTag, "VertexLMRGBM"},
    {&kTrueTag, "true"},
    {&kQueueTag, "QUEUE"},
    {&kRequireOptionsTag, "REQUIREOPTIONS"},
    {&kForceNoShadowCastingTag, "FORCENOSHADOWCASTING"},
    {&kIgnoreProjectorTag, "IGNOREPROJECTOR"},
    {&kShadowSupportTag, "SHADOWSUPPORT"},
    {&kPassFlagsTag, "PASSFLAGS"},
    {&kRenderTypeTag, "RenderType"},
    {&kDisableBatchingTag, "DisableBatching"},
    {&kLodFadingTag, "LodFading"},
    {&kRenderPipelineTag, "RenderPipeline"},
};

void CreateRenderPipelineName(void*)
{
    if (s_RenderPipeline == nullptr)
        s_RenderPipeline = new (NewWithLabel(sizeof(CoreString), kMemShader, 16, __FILE__, __LINE__)) CoreString(kMemString);
}
void DestroyRenderPipelineName(void*)
{
    if (s_RenderPipeline != nullptr)
        TOLVO_DELETE(s_RenderPipeline, kMemShader);
    s_RenderPipeline = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_RenderPipelineRegistration(&CreateRenderPipelineName, &DestroyRenderPipelineName,
                                                                 kRuntimeOrderDefault);
} // namespace

ShaderTag ShaderTag::GetOrCreate(const CoreString& text)
{
    TagTable* table = s_Tags.load(std::memory_order_acquire);
    if (table == nullptr)
        return ShaderTag(0);
    return ShaderTag(InternShaderName(s_Lock, *table, text.c_str(), INT32_MAX));
}

ShaderTag ShaderTag::FromString(const CoreString& text)
{
    return text.empty() ? ShaderTag(0) : GetOrCreate(text);
}

CoreString ShaderTag::ToString(ShaderTag tag)
{
    if (tag.id == 0)
        return CoreString();
    TagTable* table = s_Tags.load(std::memory_order_acquire);
    if (table != nullptr)
    {
        ShaderRegistryLock::AutoReadLock lock(s_Lock);
        if (const ShaderNameEntry* entry = table->FindById(tag.id))
            return CoreString(entry->name);
    }
    return CoreString(kUnknownShaderTagText);
}

void ShaderTag::InitializeRegistry()
{
    if (s_Tags.load(std::memory_order_acquire) != nullptr)
        return;
    s_Tags.store(TOLVO_NEW(TagTable, kMemShader)(), std::memory_order_release);
    for (const WellKnownTag& tag : kWellKnownTags)
    {
        const ShaderTag id = GetOrCreate(CoreString(tag.text));
        if (tag.constant != nullptr)
            *tag.constant = id;
    }
    for (int type = 0; type < kShaderPassTypeCount; ++type)
        g_ShaderPassTypeTags[type] = FromString(CoreString(kShaderPassTypeLightModes[type]));
}

void ShaderTag::DestroyRegistry()
{
    TagTable* table = s_Tags.exchange(nullptr, std::memory_order_acq_rel);
    if (table != nullptr)
        TOLVO_DELETE(table, kMemShader);
}

bool ShaderTag::RegistryExists()
{
    return s_Tags.load(std::memory_order_acquire) != nullptr;
}

CoreString& GetGlobalRenderPipeline()
{
    return *s_RenderPipeline;
}
