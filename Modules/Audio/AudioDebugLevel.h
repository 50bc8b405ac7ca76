// The debug-level word the audio manager hands FMOD when it starts: bits 24 and 27, nothing else.
#pragma once

#include <cstdint>

inline constexpr uint32_t kFMODDebugLevelWord = (1u << 24) | (1u << 27);

// Whether the manager passes the word to FMOD's setter: only after a successful read of a different level.
inline constexpr bool ShouldSetFMODDebugLevel(bool readSucceeded, uint32_t currentLevel)
{
    return readSucceeded && currentLevel != kFMODDebugLevelWord;
}
