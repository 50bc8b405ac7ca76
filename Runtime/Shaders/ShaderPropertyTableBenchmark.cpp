// The property table's linear section scan against std::unordered_map<int32_t, Vector4f> for 4 to 256
// entries, and keyword-mask OR, compare and population count against std::bitset<256>.
#include <benchmark/benchmark.h>

#include <bitset>
#include <unordered_map>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

namespace
{
// The names a table of n vectors holds, and a look-up order that visits each of them.
std::vector<FastPropertyName> TableNames(int n)
{
    std::vector<FastPropertyName> names;
    for (int i = 0; i < n; ++i)
        names.push_back(FastPropertyName{1000 + 7 * i});
    return names;
}

std::vector<size_t> LookupOrder(int n)
{
    std::vector<size_t> order;
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i)
    {
        x = x * 1664525u + 1013904223u;
        order.push_back((x >> 8) % static_cast<uint32_t>(n));
    }
    return order;
}

void BM_TableSectionScan(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<FastPropertyName> names = TableNames(n);
    const std::vector<size_t> order = LookupOrder(n);
    ShaderPropertyTable table(kMemShader);
    table.SetFloat(FastPropertyName{1}, 1.0f); // a float section in front, as materials have
    for (int i = 0; i < n; ++i)
        table.SetVector(names[static_cast<size_t>(i)], Vector4f(float(i), 0, 0, 0));
    size_t k = 0;
    float sum = 0;
    for (auto _ : state)
    {
        const int index = table.FindInSection(names[order[k]], kShaderPropVector);
        sum += table.GetVectorArray(index)->x;
        k = (k + 1) & 4095;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_UnorderedMapPropertyLookup(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<FastPropertyName> names = TableNames(n);
    const std::vector<size_t> order = LookupOrder(n);
    std::unordered_map<int32_t, Vector4f> table;
    for (int i = 0; i < n; ++i)
        table.emplace(names[static_cast<size_t>(i)].index, Vector4f(float(i), 0, 0, 0));
    size_t k = 0;
    float sum = 0;
    for (auto _ : state)
    {
        sum += table.find(names[order[k]].index)->second.x;
        k = (k + 1) & 4095;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// 64 masks with a few bits each, combined, compared and counted pairwise as pass application does.
template <class Mask, class Set>
std::vector<Mask> Masks(Set set)
{
    std::vector<Mask> masks(64);
    uint32_t x = 777;
    for (Mask& mask : masks)
        for (int b = 0; b < 6; ++b)
        {
            x = x * 1664525u + 1013904223u;
            set(mask, static_cast<int>((x >> 8) & 255));
        }
    return masks;
}

void BM_KeywordMaskOrCompareCount(benchmark::State& state)
{
    const std::vector<ShaderKeywordMask> masks =
        Masks<ShaderKeywordMask>([](ShaderKeywordMask& m, int bit) { m.Enable(bit); });
    size_t i = 0;
    int total = 0;
    for (auto _ : state)
    {
        ShaderKeywordMask combined = masks[i];
        combined |= masks[(i + 1) & 63];
        total += combined == masks[(i + 2) & 63] ? 1 : 0;
        total += combined.CountEnabled();
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}

void BM_BitsetOrCompareCount(benchmark::State& state)
{
    const std::vector<std::bitset<256>> masks =
        Masks<std::bitset<256>>([](std::bitset<256>& m, int bit) { m.set(static_cast<size_t>(bit)); });
    size_t i = 0;
    int total = 0;
    for (auto _ : state)
    {
        std::bitset<256> combined = masks[i];
        combined |= masks[(i + 1) & 63];
        total += combined == masks[(i + 2) & 63] ? 1 : 0;
        total += static_cast<int>(combined.count());
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_TableSectionScan)->Arg(4)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_UnorderedMapPropertyLookup)->Arg(4)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_KeywordMaskOrCompareCount);
BENCHMARK(BM_BitsetOrCompareCount);
