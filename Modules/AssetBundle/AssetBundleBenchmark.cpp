// The cross-bundle preload closure of 100,000 ids spread over three bundles (each bundle's assets name objects
// of the next through their preload slices, the last names the first), against a plain breadth-first walk
// over the same slices in one hash map.
#include <benchmark/benchmark.h>

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });

constexpr int kBundles = 3;
constexpr int kIdsPerBundle = 33334;
// Far above any id the object map hands out, so none is in memory.
constexpr InstanceID kFirstId = 0x10000000;

InstanceID IdOf(int bundle, int index)
{
    return kFirstId + 2 * (bundle * kIdsPerBundle + index);
}

struct Fixture
{
    AssetBundleManager manager;
    AssetBundle* bundles[kBundles] = {};
    // The same slices for the plain walk: id -> the ids its slice names.
    std::unordered_map<InstanceID, std::vector<InstanceID>> slices;

    Fixture()
    {
        EnsureObjectModelForTests();
        for (int b = 0; b < kBundles; ++b)
        {
            AssetBundle* bundle = static_cast<AssetBundle*>(ProduceObject(
                AssetBundle::GetClassType(), AssetBundle::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
            bundle->m_AssetBundleName.AssignText(Format("bundle%d", b).c_str(), kMemString);
            bundle->m_Dependencies.resize(1);
            bundle->m_Dependencies[0].AssignText(Format("bundle%d", (b + 1) % kBundles).c_str(), kMemString);
            const int next = (b + 1) % kBundles;
            for (int i = 0; i < kIdsPerBundle; ++i)
            {
                const InstanceID id = IdOf(b, i);
                const int32_t start = static_cast<int32_t>(bundle->m_PreloadTable.size());
                const InstanceID named[2] = {IdOf(next, i), IdOf(b, (i + 1) % kIdsPerBundle)};
                for (InstanceID n : named)
                {
                    bundle->m_PreloadTable.push_back(PPtr<Object>(n));
                    slices[id].push_back(n);
                }
                bundle->m_Container.emplace(CoreString(Format("assets/%d/%d", b, i).c_str()),
                                            AssetInfo{start, 2, PPtr<Object>(id)});
            }
            bundle->BuildLookupTables();
            manager.RegisterAssetBundle(bundle);
            bundles[b] = bundle;
        }
    }
};

Fixture& GetFixture()
{
    static Fixture* s_Fixture = new Fixture();
    return *s_Fixture;
}

void BM_CollectPreloadClosure(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        dynamic_array<InstanceID> ids;
        ids.push_back(IdOf(0, 0));
        fixture.manager.CollectPreloadClosure(fixture.bundles[0], &fixture.bundles[0]->m_Dependencies, ids, false);
        if (ids.size() != static_cast<size_t>(kBundles * kIdsPerBundle))
            state.SkipWithError("the closure missed ids");
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * kBundles * kIdsPerBundle);
}
BENCHMARK(BM_CollectPreloadClosure)->Unit(benchmark::kMillisecond);

void BM_PlainBreadthFirstWalk(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        std::unordered_set<InstanceID> seen{IdOf(0, 0)};
        std::deque<InstanceID> queue{IdOf(0, 0)};
        while (!queue.empty())
        {
            const InstanceID id = queue.front();
            queue.pop_front();
            auto found = fixture.slices.find(id);
            if (found == fixture.slices.end())
                continue;
            for (InstanceID n : found->second)
                if (seen.insert(n).second)
                    queue.push_back(n);
        }
        std::vector<InstanceID> sorted(seen.begin(), seen.end());
        std::sort(sorted.begin(), sorted.end());
        if (sorted.size() != static_cast<size_t>(kBundles * kIdsPerBundle))
            state.SkipWithError("the walk missed ids");
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kBundles * kIdsPerBundle);
}
BENCHMARK(BM_PlainBreadthFirstWalk)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
