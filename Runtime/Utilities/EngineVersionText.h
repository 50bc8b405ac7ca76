// The built-in constants that name this engine build: version with revision, version-revision tag, branch,
// build time and revision number. Header-only, so the player's entry point needs no library for them.
#pragma once

#include <cstdint>

// Build configuration: a build may pass its own values with -D; these are the defaults.
#ifndef TOLVO_ENGINE_VERSION
#define TOLVO_ENGINE_VERSION "2018.4.0f1"
#endif
#ifndef TOLVO_ENGINE_REVISION
#define TOLVO_ENGINE_REVISION "000000000000"
#endif
#ifndef TOLVO_ENGINE_BRANCH
#define TOLVO_ENGINE_BRANCH "2018.4/release"
#endif
#ifndef TOLVO_ENGINE_BUILD_TIME
#define TOLVO_ENGINE_BUILD_TIME 0
#endif

namespace EngineVersionTextDetail
{
constexpr const char kRevision[] = TOLVO_ENGINE_REVISION;
static_assert(sizeof(kRevision) == 13, "the build revision is 12 hexadecimal digits");

constexpr uint32_t HexValue(char c)
{
    return c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                                  : 0xFFu;
}
constexpr bool IsLowerHex(const char* text, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (HexValue(text[i]) > 15)
            return false;
    }
    return true;
}
static_assert(IsLowerHex(kRevision, 12), "the build revision is lower-case hexadecimal");
} // namespace EngineVersionTextDetail

// "2018.4.0f1 (000000000000)": the engine version, a blank, the 12-digit build revision in parentheses.
inline const char* GetEngineVersionWithRevision() { return TOLVO_ENGINE_VERSION " (" TOLVO_ENGINE_REVISION ")"; }
// "2018.4.0f1_000000000000".
inline const char* GetEngineVersionRevisionTag() { return TOLVO_ENGINE_VERSION "_" TOLVO_ENGINE_REVISION; }
// "2018.4/release": major and minor version, then "/release".
inline const char* GetEngineBranchName() { return TOLVO_ENGINE_BRANCH; }
// Seconds since 1970-01-01 00:00 UTC at which the build was made.
inline int64_t GetEngineBuildTime() { return TOLVO_ENGINE_BUILD_TIME; }
// The first six hexadecimal digits of the build revision as a number.
constexpr uint32_t GetEngineRevisionNumber()
{
    uint32_t value = 0;
    for (int i = 0; i < 6; ++i)
        value = value * 16 + EngineVersionTextDetail::HexValue(EngineVersionTextDetail::kRevision[i]);
    return value;
}
