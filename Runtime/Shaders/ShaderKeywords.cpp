// The shader keyword registry, keyword masks and keyword texts.
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/ReportOnce.h"
#include "Runtime/Shaders/ShaderNameTable.h"
#include "Runtime/Shaders/ShaderRegistryLock.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kShaderKeywordOverflowMessage =
    "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete some "
    "shaders or make them use less keywords.\nKeywords used in project now:";

const char* const kBuiltinShaderKeywordNames[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_SHADOW_MIXING", "SHADOWS_SHADOWMASK", "LIGHTPROBE_SH",
    "FOG_LINEAR", "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "TOLVO_HDR_ON",
    "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE", "INSTANCING_ON", "PROCEDURAL_INSTANCING_ON",
    "TOLVO_SINGLE_PASS_STEREO", "ETC1_EXTERNAL_ALPHA", "STEREO_INSTANCING_ON", "STEREO_MULTIVIEW_ON",
    "STEREO_CUBEMAP_RENDER_ON", "EDITOR_VISUALIZATION"};

namespace
{
typedef ShaderNameTable<ShaderNameByteOrder> KeywordTable;

constinit ShaderRegistryLock s_Lock;
constinit std::atomic<KeywordTable*> s_Keywords{nullptr};

// Composed outside the lock: the names are copied under a read lock first.
void ReportOverflow(KeywordTable& table, const char* name)
{
    CoreString message = Format(kShaderKeywordOverflowMessage, kMaxShaderKeywords, name);
    {
        ShaderRegistryLock::AutoReadLock lock(s_Lock);
        for (const ShaderNameEntry& entry : table)
        {
            message.append(" ");
            message.append(entry.name);
        }
    }
    ReportLogEntryOnce(message, kLogModeScriptError, 0);
}

// The parse scratch: the whole text and a terminator, on the stack under 2000 bytes, else on the heap.
class KeywordScratch
{
public:
    KeywordScratch(const char* text, size_t length)
    {
        m_Text = length + 1 < sizeof(m_Stack) ? m_Stack
                                              : static_cast<char*>(MallocWithLabel(length + 1, 1, kMemTempAlloc,
                                                                                   kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(m_Text, text, length);
        m_Text[length] = '\0';
    }
    ~KeywordScratch()
    {
        if (m_Text != m_Stack)
            FreeWithLabel(m_Text, kMemTempAlloc);
    }
    KeywordScratch(const KeywordScratch&) = delete;
    KeywordScratch& operator=(const KeywordScratch&) = delete;
    char* Get() { return m_Text; }

private:
    char m_Stack[2000];
    char* m_Text;
};

RegisterRuntimeInitializeAndCleanup s_KeywordRegistration(&InitializeShaderKeywordsAndTags,
                                                          &CleanupShaderKeywordsAndTags, kRuntimeOrderRegistry);
} // namespace

int ShaderKeywordRegistry::TryGetOrCreateKeyword(const char* name)
{
    KeywordTable* table = s_Keywords.load(std::memory_order_acquire);
    if (table == nullptr || name == nullptr)
        return -1;
    const int32_t id = InternShaderName(s_Lock, *table, name, kMaxShaderKeywords);
    if (id == -1)
        ReportOverflow(*table, name);
    return id;
}

int ShaderKeywordRegistry::GetOrCreateKeyword(const char* name)
{
    if (name == nullptr)
        name = "";
    const int index = TryGetOrCreateKeyword(name);
    return index >= 0 ? index : kMaxShaderKeywords - 1;
}

const char* ShaderKeywordRegistry::GetKeywordName(int index)
{
    KeywordTable* table = s_Keywords.load(std::memory_order_acquire);
    if (table == nullptr)
        return "";
    ShaderRegistryLock::AutoReadLock lock(s_Lock);
    const ShaderNameEntry* entry = table->FindById(index);
    return entry != nullptr ? entry->name : "";
}

int ShaderKeywordRegistry::GetKeywordCount()
{
    KeywordTable* table = s_Keywords.load(std::memory_order_acquire);
    if (table == nullptr)
        return 0;
    ShaderRegistryLock::AutoReadLock lock(s_Lock);
    return table->Size();
}

void ShaderKeywordRegistry::RegisterBuiltinKeywords()
{
    if (s_Keywords.load(std::memory_order_acquire) != nullptr)
        return;
    s_Keywords.store(TOLVO_NEW(KeywordTable, kMemShader)(), std::memory_order_release);
    for (const char* name : kBuiltinShaderKeywordNames)
        GetOrCreateKeyword(name);
}

void ShaderKeywordRegistry::Destroy()
{
    KeywordTable* table = s_Keywords.exchange(nullptr, std::memory_order_acq_rel);
    if (table != nullptr)
        TOLVO_DELETE(table, kMemShader);
}

bool ShaderKeywordRegistry::Exists()
{
    return s_Keywords.load(std::memory_order_acquire) != nullptr;
}

void ParseKeywordString(const CoreString& keywords, ShaderKeywordMask& out)
{
    out.Reset();
    const size_t size = keywords.size();
    if (size == 0)
        return;
    KeywordScratch scratch(keywords.data(), size);
    char* text = scratch.Get();
    size_t start = 0;
    while (start < size)
    {
        const void* space = std::memchr(text + start, ' ', size - start);
        const size_t end = space != nullptr ? static_cast<size_t>(static_cast<const char*>(space) - text) : size;
        text[end] = '\0';
        // A piece that begins with a NUL is empty as far as the registry's texts go.
        if (end > start && text[start] != '\0')
        {
            const int index = ShaderKeywordRegistry::TryGetOrCreateKeyword(text + start);
            if (index >= 0)
                out.Enable(index);
        }
        start = end + 1;
    }
}

void SetKeywordsFromNames(const std::vector<CoreString>& names, ShaderKeywordMask& out)
{
    out.Reset();
    for (const CoreString& name : names)
    {
        if (name.empty() || name.c_str()[0] == '\0')
            continue;
        const int index = ShaderKeywordRegistry::TryGetOrCreateKeyword(name.c_str());
        if (index >= 0)
            out.Enable(index);
    }
}

void ShaderKeywordMask::GetNames(const ShaderKeywordMask& mask, std::vector<CoreString>& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(mask.CountEnabled()));
    for (int k = 0; k < kMaxShaderKeywords; ++k)
        if (mask.IsEnabled(k))
            out.emplace_back(ShaderKeywordRegistry::GetKeywordName(k));
    std::sort(out.begin(), out.end(), CoreStringLessFunctor());
}

void JoinKeywordNames(const std::vector<CoreString>& names, CoreString& out)
{
    out.clear();
    for (const CoreString& name : names)
    {
        if (!out.empty())
            out.append(" ");
        if (!name.empty())
            out.append(name);
    }
}

void ShaderKeywordMask::ToString(const ShaderKeywordMask& mask, CoreString& out)
{
    std::vector<CoreString> names;
    GetNames(mask, names);
    JoinKeywordNames(names, out);
}

void JoinKeywordNamesSorted(const std::vector<CoreString>& names, CoreString& out)
{
    std::vector<CoreString> sorted(names);
    std::sort(sorted.begin(), sorted.end(), CoreStringLessFunctor());
    JoinKeywordNames(sorted, out);
}

void InitializeShaderKeywordsAndTags(void*)
{
    ShaderKeywordRegistry::RegisterBuiltinKeywords();
    ShaderTag::InitializeRegistry();
}

void CleanupShaderKeywordsAndTags(void*)
{
    ShaderKeywordRegistry::Destroy();
    ShaderTag::DestroyRegistry();
}
