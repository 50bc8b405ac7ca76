// Loading a generated serialized file of 100,000 small objects through the serialized-object manager (open,
// produce, read, integrate and awake; ids one by one and preallocated), against the binary reader alone over
// the same objects and reading the same bytes from disk with POSIX read().
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kObjectCount = 100000;

class BenchSmallAsset : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(BenchSmallAsset, NamedObject)
    BenchSmallAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<BenchSmallAsset>("BenchSmallAsset", 910301, "Benchmarks", false));
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Value, "m_Value");
        serializer.Transfer(m_Weight, "m_Weight");
        serializer.Transfer(m_Next, "m_Next");
    }
    int32_t m_Value = 0;
    float m_Weight = 0;
    PPtr<BenchSmallAsset> m_Next;
};

TestClassRegistration s_Register(&BenchSmallAsset::Register);

// The generated file, written once per run into a temporary folder.
const std::string& BenchFilePath()
{
    static const std::string s_Path = [] {
        EnsureObjectModelForTests();
        char pattern[] = "/tmp/tolvo-sfile-bench-XXXXXX";
        const std::string folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        const std::string path = folder + "/objects.file";
        SerializedFileWriter writer(path.c_str());
        std::vector<BenchSmallAsset*> objects;
        for (int i = 0; i < kObjectCount; ++i)
        {
            BenchSmallAsset* object = static_cast<BenchSmallAsset*>(ProduceObject(
                BenchSmallAsset::GetClassType(), BenchSmallAsset::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
            object->m_Value = i;
            object->m_Weight = float(i) * 0.5f;
            if (!objects.empty())
                objects.back()->m_Next = object;
            objects.push_back(object);
        }
        for (int i = 0; i < kObjectCount; ++i)
            writer.AddObject(*objects[size_t(i)], i + 1);
        writer.WriteToFile(path.c_str());
        for (BenchSmallAsset* object : objects)
            DeleteObject(object);
        return path;
    }();
    return s_Path;
}

// Unloads what one load made: the objects, the file and its ids (not timed). Preallocated ids are not kept
// by the manager: the load's own list of them is given.
void UnloadBenchFile(SerializedObjectManager& manager, const CoreString& path, const dynamic_array<InstanceID>& loaded)
{
    std::set<InstanceID> ids(loaded.begin(), loaded.end());
    manager.CollectLoadedInstanceIDsOfFile(path, ids);
    for (InstanceID id : ids)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        Object::SetIsPersistent(object, false);
        DeleteObject(object);
    }
    manager.UnloadFile(path, true);
    manager.ForgetFileInstanceIDs(path);
}

// preallocate: the whole file takes one range of ids instead of an id per object.
void LoadFile(benchmark::State& state, bool preallocate)
{
    const std::string& path = BenchFilePath();
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString corePath(path.c_str());
    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<InstanceID> loaded(kMemTempAlloc);
    for (auto _ : state)
    {
        int32_t result = 0;
        if (preallocate)
        {
            state.PauseTiming();
            listed.clear();
            manager.ListObjectsInFile(corePath, listed);
            loaded.resize_initialized(listed.size());
            state.ResumeTiming();
            LoadProgress progress;
            result = manager.LoadFileCompletelyThreaded(corePath, listed.data(), loaded.data(),
                                                        static_cast<int>(listed.size()), 1, progress, kManagerLockNone);
            manager.IntegrateAllPendingObjects();
        }
        else
        {
            result = manager.LoadFileCompletely(corePath);
        }
        if (result != 0)
        {
            state.SkipWithError("the generated file did not load");
            break;
        }
        state.PauseTiming();
        UnloadBenchFile(manager, corePath, loaded);
        loaded.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}

void BM_LoadFileCompletely(benchmark::State& state)
{
    LoadFile(state, false);
}
BENCHMARK(BM_LoadFileCompletely)->Unit(benchmark::kMillisecond);

void BM_LoadFileCompletelyPreallocatedIDs(benchmark::State& state)
{
    LoadFile(state, true);
}
BENCHMARK(BM_LoadFileCompletelyPreallocatedIDs)->Unit(benchmark::kMillisecond);

// The reference: the binary reader alone over every object of the same file, already open and in memory,
// into one existing object (no production, ids, integration or awake).
void BM_BinaryReaderSameFile(benchmark::State& state)
{
    const std::string& path = BenchFilePath();
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    {
        const int descriptor = open(path.c_str(), O_RDONLY);
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        close(descriptor);
    }
    MemoryStreamCacheReader cache(bytes.data(), static_cast<uint32_t>(bytes.size()));
    SerializedObjectFile* file = TOLVO_NEW(SerializedObjectFile, kMemSerialization)(kMemSerialization);
    if (file->OpenFromCache(TOLVO_NEW(MemoryStreamCacheReader, kMemSerialization)(bytes.data(), static_cast<uint32_t>(bytes.size())), 0, 0, -1) != 0)
    {
        state.SkipWithError("the generated file did not open");
        file->Release();
        return;
    }
    BenchSmallAsset* object = static_cast<BenchSmallAsset*>(ProduceObject(
        BenchSmallAsset::GetClassType(), BenchSmallAsset::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
    const dynamic_array<ObjectTableEntry>& objects = file->GetObjects();
    const int64_t objectCount = static_cast<int64_t>(objects.size());
    for (auto _ : state)
    {
        for (const ObjectTableEntry& entry : objects)
        {
            BinaryReadSerializer reader(0, kMemDefault);
            reader.GetCursor().Begin(&cache, entry.dataPosition, entry.byteSize);
            object->VirtualSerialize(reader);
            benchmark::DoNotOptimize(reader.GetCursor().End());
        }
    }
    DeleteObject(object);
    file->Release();
    state.SetItemsProcessed(state.iterations() * objectCount);
}
BENCHMARK(BM_BinaryReaderSameFile)->Unit(benchmark::kMillisecond);

void BM_RawReadSameBytes(benchmark::State& state)
{
    const std::string& path = BenchFilePath();
    const size_t size = std::filesystem::file_size(path);
    std::vector<char> buffer(size);
    for (auto _ : state)
    {
        const int descriptor = open(path.c_str(), O_RDONLY);
        size_t done = 0;
        while (done < size)
        {
            const ssize_t got = read(descriptor, buffer.data() + done, size - done);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        close(descriptor);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(size));
}
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);
}
