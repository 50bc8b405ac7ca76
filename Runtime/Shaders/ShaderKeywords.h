// Shader keywords: names interned into 0..255 by one process-wide registry (the engine's own 34 first, in a
// fixed order), and the 256-bit ShaderKeywordMask that materials, the global state and pass application
// combine. The registry and the tag registry start together at order -1, before the property-name registry.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Strings/CoreString.h"

inline constexpr int kMaxShaderKeywords = 256;
inline constexpr int kBuiltinShaderKeywordCount = 34;

extern const char* const kShaderKeywordOverflowMessage; // "Maximum number (%i) of shader keywords exceeded, ..."
extern const char* const kBuiltinShaderKeywordNames[kBuiltinShaderKeywordCount];

struct ShaderKeywordMask
{
    uint32_t words[8] = {};

    bool IsEnabled(int index) const { return (words[index >> 5] >> (index & 31)) & 1u; }
    void Enable(int index) { words[index >> 5] |= 1u << (index & 31); }
    void Disable(int index) { words[index >> 5] &= ~(1u << (index & 31)); }
    void Reset()
    {
        for (uint32_t& w : words)
            w = 0;
    }
    // Whole-mask operations run on four 64-bit lanes (the words' memory order is the lanes' bit order).
    bool IsEmpty() const
    {
        uint64_t any = 0;
        for (int i = 0; i < 4; ++i)
            any |= Lane(i);
        return any == 0;
    }
    int CountEnabled() const
    {
        int count = 0;
        for (int i = 0; i < 4; ++i)
            count += __builtin_popcountll(Lane(i));
        return count;
    }
    ShaderKeywordMask& operator|=(const ShaderKeywordMask& o)
    {
        for (int i = 0; i < 4; ++i)
            SetLane(i, Lane(i) | o.Lane(i));
        return *this;
    }
    bool operator==(const ShaderKeywordMask& o) const
    {
        uint64_t diff = 0;
        for (int i = 0; i < 4; ++i)
            diff |= Lane(i) ^ o.Lane(i);
        return diff == 0;
    }
    bool operator!=(const ShaderKeywordMask& o) const { return !(*this == o); }

    uint64_t Lane(int i) const
    {
        uint64_t lane;
        std::memcpy(&lane, &words[2 * i], sizeof(lane));
        return lane;
    }
    void SetLane(int i, uint64_t lane) { std::memcpy(&words[2 * i], &lane, sizeof(lane)); }

    // The names of the set bits in name order (an index no keyword has gives an empty name).
    static void GetNames(const ShaderKeywordMask& mask, std::vector<CoreString>& out);
    // Those names joined by single spaces.
    static void ToString(const ShaderKeywordMask& mask, CoreString& out);
};

namespace ShaderKeywordRegistry
{
// The keyword's index, registering it when new. The 257th distinct name is refused: it is reported once
// (listing every keyword) and answers 255, the index of the last registered keyword.
int GetOrCreateKeyword(const char* name);
// The same, but -1 for a refused name: what every mask builder uses, so a refused name never sets bit 255.
int TryGetOrCreateKeyword(const char* name);
// "" when no keyword has the index.
const char* GetKeywordName(int index);
int GetKeywordCount();
void RegisterBuiltinKeywords();
void Destroy();
bool Exists();
} // namespace ShaderKeywordRegistry

// Clears out, then sets the bit of every space-separated name of the text (tabs belong to names).
void ParseKeywordString(const CoreString& keywords, ShaderKeywordMask& out);
// Clears out, then sets the bit of every non-empty name of the list.
void SetKeywordsFromNames(const std::vector<CoreString>& names, ShaderKeywordMask& out);
// Clears out, then appends each non-empty name, a space before each once out is not empty.
void JoinKeywordNames(const std::vector<CoreString>& names, CoreString& out);
// A sorted copy of the names, joined.
void JoinKeywordNamesSorted(const std::vector<CoreString>& names, CoreString& out);

// The order -1 start-up pair: the keyword registry with its built-ins, then the tag registry; the clean-up
// destroys them in the same order.
void InitializeShaderKeywordsAndTags(void* = nullptr);
void CleanupShaderKeywordsAndTags(void* = nullptr);
