#include "Runtime/Profiler/ProfilerStats.h"

#include <cstring>

namespace
{
ProfilerStatsTypeLookup s_Lookup;

// One encoded word: its index in the group, whether it is a byte count sent in kilobytes, whether a bool.
struct WordRule
{
    uint8_t index;
    bool kilobytes;
    bool boolean;
};

const WordRule kMemoryRules[] = {
    {0, 1, 0},  {1, 1, 0},  {2, 1, 0},  {3, 1, 0},  {4, 1, 0},  {5, 1, 0},  {6, 1, 0},  {7, 1, 0},  {8, 1, 0},
    {9, 1, 0},  {10, 1, 0}, {11, 1, 0}, {12, 1, 0}, {13, 1, 0}, {14, 1, 0}, {15, 0, 0}, {16, 1, 0}, {17, 0, 0},
    {18, 1, 0}, {19, 0, 0}, {20, 1, 0}, {21, 0, 0}, {22, 1, 0}, {23, 0, 0}, {24, 1, 0}, {25, 0, 0}, {26, 0, 0},
    {27, 0, 0}, {28, 0, 0}, {29, 1, 0}, {30, 0, 0}, {31, 0, 0}, {32, 1, 0},
};

const WordRule kSecondRules[] = {
    {0, 0, 0},  {1, 0, 0},  {2, 0, 0},  {3, 1, 0},  {4, 1, 0},  {5, 0, 0},  {6, 0, 0},  {7, 1, 0},  {8, 1, 0},
    {9, 0, 0},  {10, 0, 0}, {11, 1, 0}, {12, 1, 0}, {13, 0, 1}, {14, 0, 0}, {15, 0, 0}, {16, 1, 0}, {17, 1, 0},
    {18, 0, 0}, {19, 0, 0}, {20, 1, 0}, {21, 0, 0}, {22, 1, 0}, {23, 0, 0}, {24, 0, 0}, {25, 0, 0},
    // interleaved
    {26, 1, 0}, {30, 0, 0}, {27, 1, 0}, {31, 0, 0}, {28, 1, 0}, {32, 0, 0}, {29, 1, 0}, {33, 0, 0},
    {34, 1, 0}, {35, 0, 0}, {36, 0, 0}, {37, 0, 0}, {38, 0, 0}, {39, 0, 0}, {40, 0, 0}, {41, 0, 0}, {42, 0, 0},
    {43, 0, 0}, {44, 0, 0}, {45, 0, 0}, {46, 0, 0}, {47, 0, 0}, {48, 0, 0}, {49, 0, 0}, {50, 0, 0},
};

template <size_t N>
void AppendByRules(dynamic_array<int32_t>& out, const uint32_t* words, const WordRule (&rules)[N])
{
    for (const WordRule& rule : rules)
    {
        uint32_t value = words[rule.index];
        if (rule.kilobytes)
            value >>= 10;
        else if (rule.boolean)
            value = value != 0 ? 1 : 0;
        out.push_back(static_cast<int32_t>(value));
    }
}

template <size_t N>
bool ReadByRules(const int32_t*& cursor, const int32_t* end, uint32_t* words, const WordRule (&rules)[N])
{
    if (end - cursor < static_cast<ptrdiff_t>(N))
        return false;
    for (const WordRule& rule : rules)
    {
        uint32_t value = static_cast<uint32_t>(*cursor++);
        if (rule.kilobytes)
            value <<= 10;
        else if (rule.boolean)
            value = value != 0 ? 1 : 0;
        words[rule.index] = value;
    }
    return true;
}

template <size_t N>
void AppendGroup(dynamic_array<int32_t>& out, const uint32_t (&words)[N])
{
    AppendWords(out, words, N);
}

template <size_t N>
bool ReadGroup(const int32_t*& cursor, const int32_t* end, uint32_t (&words)[N])
{
    return ReadWords(cursor, end, words, N);
}
} // namespace

void SetProfilerStatsTypeLookup(const ProfilerStatsTypeLookup& lookup)
{
    s_Lookup = lookup;
}

void AppendWords(dynamic_array<int32_t>& out, const uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<int32_t>(words[i]));
}

bool ReadWords(const int32_t*& cursor, const int32_t* end, uint32_t* words, size_t count)
{
    if (end - cursor < static_cast<ptrdiff_t>(count))
        return false;
    for (size_t i = 0; i < count; ++i)
        words[i] = static_cast<uint32_t>(*cursor++);
    return true;
}

void AppendCString(dynamic_array<int32_t>& out, const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    const size_t wordCount = length / 4 + 1;
    for (size_t w = 0; w < wordCount; ++w)
    {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b)
        {
            const size_t at = w * 4 + b;
            const uint8_t byte = at < length ? static_cast<uint8_t>(text[at]) : 0;
            word |= static_cast<uint32_t>(byte) << (8 * b);
        }
        out.push_back(static_cast<int32_t>(word));
    }
}

void MemoryStats::Serialize(dynamic_array<int32_t>& out) const
{
    AppendByRules(out, words, kMemoryRules);
    out.push_back(static_cast<int32_t>(classCounts.size()));
    for (size_t i = 0; i < classCounts.size(); ++i)
    {
        if (classCounts[i] == 0)
            continue;
        const int32_t classID = s_Lookup.classIDForTypeIndex != nullptr
                                    ? s_Lookup.classIDForTypeIndex(static_cast<int32_t>(i))
                                    : static_cast<int32_t>(i);
        out.push_back(classID);
        out.push_back(classCounts[i]);
    }
    out.push_back(-1);
    AppendWords(out, moreWords, 16);
}

bool MemoryStats::Deserialize(const int32_t*& cursor, const int32_t* end)
{
    if (!ReadByRules(cursor, end, words, kMemoryRules) || cursor >= end)
        return false;
    // The receiver's counts are bounded by the types this process knows.
    const int32_t typeCount = s_Lookup.typeCount != nullptr ? s_Lookup.typeCount() : 0;
    const int32_t count = *cursor++;
    if (count < 0 || count > typeCount)
        return false;
    if (classCounts.size() < static_cast<size_t>(count))
        classCounts.resize_initialized(static_cast<size_t>(count));
    else
        classCounts.resize_uninitialized(static_cast<size_t>(count));
    for (;;)
    {
        if (cursor >= end)
            return false;
        const int32_t classID = *cursor++;
        if (classID == -1)
            break;
        if (cursor >= end)
            return false;
        const int32_t value = *cursor++;
        const int32_t index = s_Lookup.typeIndexForClassID != nullptr ? s_Lookup.typeIndexForClassID(classID) : -1;
        if (index < 0 || index >= typeCount)
            continue;
        if (static_cast<size_t>(index) >= classCounts.size())
            classCounts.resize_initialized(static_cast<size_t>(index) + 1);
        classCounts[static_cast<size_t>(index)] = value;
    }
    return ReadWords(cursor, end, moreWords, 16);
}

void ProfilerStats::Serialize(dynamic_array<int32_t>& out) const
{
    memory.Serialize(out);
    AppendByRules(out, second, kSecondRules);
    AppendGroup(out, c1);
    AppendGroup(out, c2);
    AppendGroup(out, c3);
    AppendGroup(out, c4);
    AppendWords(out, c5, 3);
    AppendGroup(out, c7);
    AppendGroup(out, c8);
    AppendGroup(out, c9);
    AppendGroup(out, c10);
    AppendGroup(out, c6);
}

bool ProfilerStats::Deserialize(const int32_t*& cursor, const int32_t* end)
{
    return memory.Deserialize(cursor, end) && ReadByRules(cursor, end, second, kSecondRules) &&
           ReadGroup(cursor, end, c1) && ReadGroup(cursor, end, c2) && ReadGroup(cursor, end, c3) &&
           ReadGroup(cursor, end, c4) && ReadWords(cursor, end, c5, 3) && ReadGroup(cursor, end, c7) &&
           ReadGroup(cursor, end, c8) && ReadGroup(cursor, end, c9) && ReadGroup(cursor, end, c10) &&
           ReadGroup(cursor, end, c6);
}
