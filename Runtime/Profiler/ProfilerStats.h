// ProfilerStats: the per-frame block of engine-wide counters a profiler can exchange with a receiver, as
// groups of 32-bit words, and its encoding as an array of 32-bit words in both directions. Byte counts travel
// in whole kilobytes. Nothing in the player fills or sends it.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

// The object model's type registry, installed by it: persistent class ids of runtime type indices and back.
struct ProfilerStatsTypeLookup
{
    int32_t (*classIDForTypeIndex)(int32_t typeIndex) = nullptr;
    int32_t (*typeIndexForClassID)(int32_t classID) = nullptr; // -1 for an unknown class
    int32_t (*typeCount)() = nullptr;
};
void SetProfilerStatsTypeLookup(const ProfilerStatsTypeLookup& lookup);

struct MemoryStats
{
    uint32_t words[33] = {};
    dynamic_array<int32_t> classCounts; // indexed by runtime type index
    uint32_t moreWords[16] = {};
    CoreString text{kMemMemoryProfilerString};

    explicit MemoryStats(MemoryLabel label) : classCounts(label) {}
    void Serialize(dynamic_array<int32_t>& out) const;
    // cursor advances; false (nothing more read) when the words end early or a count is out of range.
    bool Deserialize(const int32_t*& cursor, const int32_t* end);
};

struct ProfilerStats
{
    MemoryStats memory;
    uint32_t second[51] = {}; // word 13 is a bool
    uint32_t c1[15] = {};
    uint32_t c2[23] = {};
    uint32_t c3[19] = {};
    uint32_t c4[20] = {};
    uint32_t c5[11] = {};
    uint32_t c6[16] = {};
    uint32_t c7[45] = {};
    uint32_t c8[16] = {};
    uint32_t c9[18] = {};
    uint32_t c10[18] = {};
    uint32_t c11[10] = {};

    explicit ProfilerStats(MemoryLabel label) : memory(label) {}
    void Serialize(dynamic_array<int32_t>& out) const;
    bool Deserialize(const int32_t*& cursor, const int32_t* end);
};

// Helpers of the encoding: n words appended; n words read (false when fewer remain); a C string as words (its
// bytes and the terminating zero in length / 4 + 1 words, the rest zero).
void AppendWords(dynamic_array<int32_t>& out, const uint32_t* words, size_t count);
bool ReadWords(const int32_t*& cursor, const int32_t* end, uint32_t* words, size_t count);
void AppendCString(dynamic_array<int32_t>& out, const char* text);
