// Benchmarks of the player's settings data: the preferences file text written and read by the store against
// TinyXML printing and parsing the same document, and scene lookups by name and path against a hash map keyed
// by lower-cased name.
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <string>
#include <unordered_map>

#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerPrefsStore.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
constexpr int kPrefsEntries = 10000;
constexpr int kSceneCount = 1000;

PlayerPrefsStore MakeStore()
{
    PlayerPrefsStore store;
    for (int i = 0; i < kPrefsEntries; ++i)
    {
        const CoreString key = Format("key %05d <&>", i);
        switch (i % 3)
        {
            case 0: store.SetInt(key, i * 7919); break;
            case 1: store.SetFloat(key, static_cast<float>(i) * 0.37f); break;
            default: store.SetString(key, Format("value text number %d", i)); break;
        }
    }
    return store;
}

void BM_PrefsToXml(benchmark::State& state)
{
    const PlayerPrefsStore store = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.ToXml());
}
BENCHMARK(BM_PrefsToXml)->Unit(benchmark::kMillisecond);

void BM_TinyXmlPrint(benchmark::State& state)
{
    const CoreString text = MakeStore().ToXml();
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    for (auto _ : state)
    {
        TiXmlPrinter printer;
        document.Accept(&printer);
        benchmark::DoNotOptimize(printer.CStr());
    }
}
BENCHMARK(BM_TinyXmlPrint)->Unit(benchmark::kMillisecond);

void BM_PrefsReadXml(benchmark::State& state)
{
    const CoreString text = MakeStore().ToXml();
    for (auto _ : state)
    {
        PlayerPrefsStore store;
        benchmark::DoNotOptimize(store.ReadXml(text));
    }
}
BENCHMARK(BM_PrefsReadXml)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state)
{
    const CoreString text = MakeStore().ToXml();
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

dynamic_array<CoreString> MakeScenes()
{
    dynamic_array<CoreString> scenes;
    for (int i = 0; i < kSceneCount; ++i)
        scenes.push_back(Format("Assets/Levels/Area%d/Scene%04d.tolvo", i % 10, i));
    return scenes;
}

void BM_SceneLookupByName(benchmark::State& state)
{
    const dynamic_array<CoreString> scenes = MakeScenes();
    int i = 0;
    for (auto _ : state)
    {
        const CoreString name = Format("SCENE%04d", (i++ * 37) % kSceneCount);
        benchmark::DoNotOptimize(FindSceneIndexInList(scenes, name));
    }
}
BENCHMARK(BM_SceneLookupByName);

void BM_SceneLookupByPath(benchmark::State& state)
{
    const dynamic_array<CoreString> scenes = MakeScenes();
    int i = 0;
    for (auto _ : state)
    {
        const int index = (i++ * 37) % kSceneCount;
        const CoreString path = Format("Levels/Area%d/scene%04d", index % 10, index);
        benchmark::DoNotOptimize(FindSceneIndexInList(scenes, path));
    }
}
BENCHMARK(BM_SceneLookupByPath);

void BM_UnorderedMapLowerCasedName(benchmark::State& state)
{
    std::unordered_map<std::string, int> byName;
    for (int i = 0; i < kSceneCount; ++i)
        byName[Format("scene%04d", i).c_str()] = i;
    int i = 0;
    for (auto _ : state)
    {
        const CoreString name = Format("SCENE%04d", (i++ * 37) % kSceneCount);
        std::string lower(name.c_str());
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const auto it = byName.find(lower);
        benchmark::DoNotOptimize(it != byName.end() ? it->second : -1);
    }
}
BENCHMARK(BM_UnorderedMapLowerCasedName);
} // namespace

BENCHMARK_MAIN();
