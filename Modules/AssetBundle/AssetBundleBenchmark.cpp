// The cross-bundle preload closure of 100,000 ids spread over three bundles (each bundle's assets name objects
// of the next through their preload slices, the last names the first), against a plain breadth-first walk
// over the same slices in one hash map.
// Loading 1,000 small assets one by one with LoadAsset from an LZ4-chunked bundle mounted under "archive:/" (as
// a game reads a downloaded bundle), against reading the same objects' bytes straight through the mounted
// ArchiveReader.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "Modules/AssetBundle/AssetBundleLoad.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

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

constexpr int kSmallAssets = 1000;
const char* const kLoadBundleName = "CAB-loadbench";

ManagedClass* ClassOfType(const Type* type)
{
    return reinterpret_cast<ManagedClass*>(const_cast<Type*>(type));
}
bool IsSubclass(ManagedClass* klass, ManagedClass* parent)
{
    return reinterpret_cast<const Type*>(klass)->IsDerivedFrom(reinterpret_cast<const Type*>(parent));
}

// A bundle of 1,000 TestWidgets (local ids 2..1001), each its own entry "assets/<i>" with a slice of itself,
// in an LZ4-chunked archive in a temporary folder, mounted for the whole run.
struct LoadFixture
{
    std::string folder;
    CoreString filePath;
    ArchiveReader* archive = nullptr;
    std::vector<CoreString> names;
    // Where each asset's bytes lie in the archive's data stream.
    std::vector<std::pair<uint64_t, uint32_t>> ranges;

    LoadFixture()
    {
        EnsureObjectModelForTests();
        SerializedObjectFile::BuildFormerClassIDTable();
        GetAssetBundleScripting() = AssetBundleScripting{&ClassOfType, &IsSubclass, nullptr};
        char pattern[] = "/tmp/tolvo-bundle-bench-XXXXXX";
        folder = mkdtemp(pattern);
        AssetBundle* bundle = static_cast<AssetBundle*>(ProduceObject(
            AssetBundle::GetClassType(), AssetBundle::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
        bundle->m_AssetBundleName.AssignText("loadbench", kMemString);
        std::vector<Object*> assets;
        for (int i = 0; i < kSmallAssets; ++i)
        {
            TestWidget* widget = static_cast<TestWidget*>(ProduceObject(
                TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
            widget->SetName(Format("widget%d", i).c_str());
            widget->m_Value = i;
            bundle->m_PreloadTable.push_back(PPtr<Object>(widget->GetInstanceID()));
            names.push_back(Format("assets/%d", i).c_str());
            bundle->m_Container.emplace(names.back(), AssetInfo{i, 1, PPtr<Object>(widget->GetInstanceID())});
            assets.push_back(widget);
        }
        const CoreString archivePath = (folder + "/loadbench.bundle").c_str();
        const bool written = WriteAssetBundleArchive(archivePath, kLoadBundleName, *bundle, assets, {},
                                                     BundleCompression::kLZ4Chunked);
        for (Object* asset : assets)
            DeleteObject(asset);
        DeleteObject(bundle);
        archive = written ? MountBundleArchive(archivePath) : nullptr;
        if (archive == nullptr)
            return;
        filePath = GetBundleArchiveFilePath(kLoadBundleName, kLoadBundleName);
        SerializedObjectFile* file = GetSerializedObjectManager().GetSerializedFileForPath(filePath, kManagerLockNone);
        const uint64_t nodeOffset = archive->GetNodes()[0].offset;
        if (file != nullptr)
            for (const ObjectTableEntry& object : file->GetObjects())
                if (object.localIdentifierInFile >= 2)
                    ranges.emplace_back(nodeOffset + object.dataPosition, object.byteSize);
        GetSerializedObjectManager().UnloadFile(filePath, true);
    }
    ~LoadFixture()
    {
        UnmountBundleArchive(archive);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

LoadFixture& GetLoadFixture()
{
    static LoadFixture s_Fixture;
    return s_Fixture;
}

// Deletes what a pass loaded and unloads the bundle's file forgetting them, so the next pass loads them again.
void ForgetLoadedObjects(benchmark::State& state, const LoadFixture& fixture, const std::vector<Object*>& loaded)
{
    for (Object* object : loaded)
    {
        if (object == nullptr)
            state.SkipWithError("an object did not load");
        else
            DeleteObject(object);
    }
    GetSerializedObjectManager().UnloadFile(fixture.filePath, true);
}

void BM_LoadAssetOneByOne(benchmark::State& state)
{
    LoadFixture& fixture = GetLoadFixture();
    if (fixture.ranges.size() != static_cast<size_t>(kSmallAssets))
    {
        state.SkipWithError("the bundle could not be written or mounted");
        return;
    }
    SerializedObjectManager& files = GetSerializedObjectManager();
    AssetBundleManager manager;
    ManagedClass* widgetClass = ClassOfType(TestWidget::GetClassType());
    std::vector<Object*> loaded(kSmallAssets);
    for (auto _ : state)
    {
        // Each pass starts from a bundle just loaded, none of its assets in memory (outside the timing).
        state.PauseTiming();
        AssetBundle* bundle = dynamic_cast<AssetBundle*>(
            PPtrToObject(files.PathAndLocalIDToInstanceID(fixture.filePath, 1)));
        if (bundle == nullptr)
        {
            state.SkipWithError("the bundle object did not load");
            break;
        }
        manager.RegisterAssetBundle(bundle);
        state.ResumeTiming();
        for (int i = 0; i < kSmallAssets; ++i)
            loaded[i] = LoadAsset(*bundle, fixture.names[i], widgetClass);
        state.PauseTiming();
        manager.UnregisterAssetBundle(bundle);
        loaded.push_back(bundle);
        ForgetLoadedObjects(state, fixture, loaded);
        loaded.resize(kSmallAssets);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSmallAssets);
}
BENCHMARK(BM_LoadAssetOneByOne)->Unit(benchmark::kMicrosecond);

// For scale: the same objects loaded by id through the serialized-object manager alone (no bundle lookup,
// selection or preload closure), so the two figures above split into bundle work and object loading.
void BM_LoadObjectsByIdOnly(benchmark::State& state)
{
    LoadFixture& fixture = GetLoadFixture();
    if (fixture.ranges.size() != static_cast<size_t>(kSmallAssets))
    {
        state.SkipWithError("the bundle could not be written or mounted");
        return;
    }
    SerializedObjectManager& files = GetSerializedObjectManager();
    std::vector<InstanceID> ids(kSmallAssets);
    std::vector<Object*> loaded(kSmallAssets);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kSmallAssets; ++i)
            ids[i] = files.PathAndLocalIDToInstanceID(fixture.filePath, i + 2);
        state.ResumeTiming();
        for (int i = 0; i < kSmallAssets; ++i)
            loaded[i] = PPtrToObject(ids[i]);
        state.PauseTiming();
        ForgetLoadedObjects(state, fixture, loaded);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSmallAssets);
}
BENCHMARK(BM_LoadObjectsByIdOnly)->Unit(benchmark::kMicrosecond);

void BM_ArchiveReaderReadsTheSameBytes(benchmark::State& state)
{
    LoadFixture& fixture = GetLoadFixture();
    if (fixture.ranges.size() != static_cast<size_t>(kSmallAssets) || !fixture.archive->AcquireFile())
    {
        state.SkipWithError("the bundle could not be written or mounted");
        return;
    }
    std::vector<uint8_t> buffer;
    for (auto _ : state)
    {
        for (const auto& range : fixture.ranges)
        {
            buffer.resize(range.second);
            uint64_t got = 0;
            if (!fixture.archive->ReadAt(range.first, range.second, buffer.data(), &got) || got != range.second)
                state.SkipWithError("a read failed");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    fixture.archive->ReleaseFile();
    state.SetItemsProcessed(state.iterations() * kSmallAssets);
}
BENCHMARK(BM_ArchiveReaderReadsTheSameBytes)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
