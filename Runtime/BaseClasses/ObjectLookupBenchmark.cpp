// Instance-id lookup in the object map against std::unordered_map with the same live objects (hits and
// misses), and the derives-from range test against a base-chain walk and dynamic_cast.
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/BaseClasses/TagManager.h"

namespace
{
struct Population
{
    std::vector<Object*> objects;
    std::vector<InstanceID> hits;
    std::vector<InstanceID> misses;
    std::unordered_map<int32_t, Object*> reference;
};

Population& GetPopulation(size_t count)
{
    static Population s_Population;
    EnsureObjectModelForTests();
    while (s_Population.objects.size() < count)
    {
        Object* object = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        s_Population.objects.push_back(object);
        s_Population.reference.emplace(object->GetInstanceID(), object);
    }
    std::mt19937 random(1234);
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    s_Population.hits.clear();
    s_Population.misses.clear();
    for (int i = 0; i < 4096; ++i)
    {
        const InstanceID id = s_Population.objects[pick(random)]->GetInstanceID();
        s_Population.hits.push_back(id);
        s_Population.misses.push_back(id - 1); // odd ids are never handed out
    }
    return s_Population;
}

void BM_ObjectMapHit(benchmark::State& state)
{
    Population& population = GetPopulation(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindInstanceIDInObjectMap(population.hits[i++ & 4095]));
    }
}

void BM_UnorderedMapHit(benchmark::State& state)
{
    Population& population = GetPopulation(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
    {
        auto found = population.reference.find(population.hits[i++ & 4095]);
        benchmark::DoNotOptimize(found != population.reference.end() ? found->second : nullptr);
    }
}

void BM_ObjectMapMiss(benchmark::State& state)
{
    Population& population = GetPopulation(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindInstanceIDInObjectMap(population.misses[i++ & 4095]));
    }
}

void BM_UnorderedMapMiss(benchmark::State& state)
{
    Population& population = GetPopulation(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
    {
        auto found = population.reference.find(population.misses[i++ & 4095]);
        benchmark::DoNotOptimize(found != population.reference.end() ? found->second : nullptr);
    }
}

// A mix of objects of different classes, tested against NamedObject.
std::vector<Object*>& MixedObjects()
{
    static std::vector<Object*> s_Objects;
    if (s_Objects.empty())
    {
        EnsureObjectModelForTests();
        const Type* types[] = {TestWidget::GetClassType(), TestGadget::GetClassType(), TagManager::GetClassType()};
        for (int i = 0; i < 1024; ++i)
            s_Objects.push_back(ProduceObject(types[i % 3], types[i % 3], 0, kMemBaseObject, kCreateObjectDefault));
    }
    return s_Objects;
}

void BM_IsDerivedFromRangeTest(benchmark::State& state)
{
    std::vector<Object*>& objects = MixedObjects();
    const Type* base = NamedObject::GetClassType();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(objects[i++ & 1023]->IsDerivedFrom(base));
}

void BM_IsDerivedFromBaseChainWalk(benchmark::State& state)
{
    std::vector<Object*>& objects = MixedObjects();
    const Type* base = NamedObject::GetClassType();
    size_t i = 0;
    for (auto _ : state)
    {
        bool derived = false;
        for (const Type* t = objects[i++ & 1023]->GetType(); t != nullptr && !derived; t = t->GetBaseClass())
            derived = t == base;
        benchmark::DoNotOptimize(derived);
    }
}

void BM_IsDerivedFromDynamicCast(benchmark::State& state)
{
    std::vector<Object*>& objects = MixedObjects();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dynamic_cast<NamedObject*>(objects[i++ & 1023]) != nullptr);
}
}

// All maps hold the same population while they are measured: every 10^5 case runs before the population grows.
BENCHMARK(BM_ObjectMapHit)->Arg(100000);
BENCHMARK(BM_UnorderedMapHit)->Arg(100000);
BENCHMARK(BM_ObjectMapMiss)->Arg(100000);
BENCHMARK(BM_UnorderedMapMiss)->Arg(100000);
BENCHMARK(BM_ObjectMapHit)->Arg(1000000);
BENCHMARK(BM_UnorderedMapHit)->Arg(1000000);
BENCHMARK(BM_ObjectMapMiss)->Arg(1000000);
BENCHMARK(BM_UnorderedMapMiss)->Arg(1000000);
BENCHMARK(BM_IsDerivedFromRangeTest);
BENCHMARK(BM_IsDerivedFromBaseChainWalk);
BENCHMARK(BM_IsDerivedFromDynamicCast);

BENCHMARK_MAIN();
