// libFuzzer target for decoding a statistics record received from outside: the words are read only up to
// their end, the class counts are bounded by the registry's types, and a decoded record encodes again.
// CI: -runs=200000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

namespace
{
void InstallLookup()
{
    ProfilerStatsTypeLookup lookup;
    lookup.classIDForTypeIndex = [](int32_t index) { return 100 + index; };
    lookup.typeIndexForClassID = [](int32_t id) { return id >= 100 && id < 164 ? id - 100 : -1; };
    lookup.typeCount = [] { return 64; };
    SetProfilerStatsTypeLookup(lookup);
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    InstallLookup();
    ProfilerStats stats(kMemProfiler);
    stats.memory.classCounts.resize_initialized(8);
    stats.memory.classCounts[2] = 5;
    stats.second[4] = 4096;
    dynamic_array<int32_t> words(kMemProfiler);
    stats.Serialize(words);
    seeds.Add(words.data(), words.size() * sizeof(int32_t));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    InstallLookup();
    std::vector<int32_t> words(size / 4);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 4);
    ProfilerStats stats(kMemProfiler);
    const int32_t* cursor = words.data();
    const int32_t* end = words.data() + words.size();
    if (stats.Deserialize(cursor, end))
    {
        if (cursor > end || stats.memory.classCounts.size() > 64)
            __builtin_trap();
        dynamic_array<int32_t> again(kMemProfiler);
        stats.Serialize(again);
    }
    return 0;
}
