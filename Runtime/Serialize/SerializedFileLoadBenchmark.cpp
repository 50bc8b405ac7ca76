// Loading a generated serialized file of 100,000 small objects through the serialized-object manager (open,
// produce, read, integrate and awake), against reading the same bytes from disk with POSIX read().
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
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

void BM_LoadFileCompletely(benchmark::State& state)
{
    const std::string& path = BenchFilePath();
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString corePath(path.c_str());
    for (auto _ : state)
    {
        if (manager.LoadFileCompletely(corePath) != 0)
        {
            state.SkipWithError("the generated file did not load");
            break;
        }
        state.PauseTiming();
        std::set<InstanceID> ids;
        manager.CollectLoadedInstanceIDsOfFile(corePath, ids);
        for (InstanceID id : ids)
        {
            Object* object = FindInstanceIDInObjectMap(id);
            Object::SetIsPersistent(object, false);
            DeleteObject(object);
        }
        manager.UnloadFile(corePath, true);
        manager.ForgetFileInstanceIDs(corePath);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadFileCompletely)->Unit(benchmark::kMillisecond);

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
