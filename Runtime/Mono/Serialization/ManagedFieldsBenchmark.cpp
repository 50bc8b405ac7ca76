// Reading 10,000 script objects of a class with 16 mixed fields (ints, floats, a Vector3, a string, an int[32],
// a reference) through TransferManagedFields, against BinaryReadSerializer reading the same bytes into an
// equivalent native struct, in one run; the converting read of the same bytes against the class's generated type
// tree; the writer over the same objects; and the time to build one class's command table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/BinaryWriteManagedFields.h"
#include "Runtime/Mono/Serialization/ConvertingReadManagedFields.h"
#include "Runtime/Mono/Serialization/TypeTreeManagedFields.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"
#include "Runtime/Mono/Serialization/ManagedFieldsTestSupport.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/MemoryStreamCache.h"

namespace
{
constexpr int kObjects = 10000;

// The native twin of the managed Mixed16.
struct NativeMixed16
{
    int32_t i0 = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    float f0 = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    Vector3f position = Vector3f(0, 0, 0);
    CoreString label;
    dynamic_array<int32_t> values;
    InstanceID reference = 0;
    int32_t i5 = 0;
    float f5 = 0;

    template <class S>
    void Serialize(S& s)
    {
        for (int32_t* i : {&i0, &i1, &i2, &i3, &i4})
            s.Transfer(*i, "i");
        for (float* f : {&f0, &f1, &f2, &f3, &f4})
            s.Transfer(*f, "f");
        s.Transfer(position.x, "x");
        s.Transfer(position.y, "y");
        s.Transfer(position.z, "z");
        s.Transfer(label, "label");
        s.Transfer(values, "values");
        s.TransferPPtr(reference);
        s.Transfer(i5, "i5");
        s.Transfer(f5, "f5");
    }
};

const std::vector<uint8_t>& ObjectBytes()
{
    static const std::vector<uint8_t> s_Bytes = [] {
        ManagedFieldStream s;
        s.Values<int32_t>({1, 2, 3, 4, 5}).Values<float>({1.5f, 2.5f, 3.5f, 4.5f, 5.5f}).Values<float>({7, 8, 9});
        s.String("a label").Put<int32_t>(32);
        for (int32_t i = 0; i < 32; ++i)
            s.Put<int32_t>(i * 3);
        s.Reference(0).Put<int32_t>(6).Put<float>(6.5f);
        return s.Bytes();
    }();
    return s_Bytes;
}

template <class Body>
void ReadObjects(const std::vector<uint8_t>& bytes, Body&& body)
{
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < kObjects; ++i)
    {
        MemoryStreamCacheReader cache(bytes.data(), size);
        BinaryReadSerializer reader(0, kMemBaseObject);
        reader.GetCursor().Begin(&cache, 0, size);
        body(reader, i);
        reader.GetCursor().End();
    }
}

void BM_TransferManagedFields(benchmark::State& state)
{
    if (!StartManagedFieldsRuntime())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ManagedClass* klass = SerializationTestClass("Mixed16");
    MonoScriptCache* cache = CreateMonoScriptCache(klass, 0);
    // Kept reachable for the collector: the array holds every object.
    ManagedArray objects = CreateManagedArray(klass, sizeof(void*), kObjects);
    for (uint32_t i = 0; i < kObjects; ++i)
        SetManagedArrayObjectElement(objects, i, CreateManagedObject(klass));
    const std::vector<uint8_t>& bytes = ObjectBytes();
    for (auto _ : state)
    {
        ReadObjects(bytes, [&](BinaryReadSerializer& reader, int i) {
            TransferManagedFields(reader, GetManagedArrayObjectElement(objects, static_cast<uint32_t>(i)), klass,
                                  cache);
        });
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    ReleaseScriptCache(cache);
}

// kObjects reachable objects of Mixed16, each read from the object bytes.
ManagedArray ReadMixedObjects(ManagedClass* klass, MonoScriptCache* cache)
{
    ManagedArray objects = CreateManagedArray(klass, sizeof(void*), kObjects);
    for (uint32_t i = 0; i < kObjects; ++i)
        SetManagedArrayObjectElement(objects, i, CreateManagedObject(klass));
    ReadObjects(ObjectBytes(), [&](BinaryReadSerializer& reader, int i) {
        TransferManagedFields(reader, GetManagedArrayObjectElement(objects, static_cast<uint32_t>(i)), klass, cache);
    });
    return objects;
}

// The stored tree equals the class's own: the converting reader's best case, against the binary read above.
void BM_ConvertingReadManagedFields(benchmark::State& state)
{
    if (!StartManagedFieldsRuntime())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ManagedClass* klass = SerializationTestClass("Mixed16");
    MonoScriptCache* cache = CreateMonoScriptCache(klass, 0);
    ManagedArray objects = ReadMixedObjects(klass, cache);
    TypeTree stored;
    {
        TypeTreeBuildSerializer builder(stored, 0, nullptr, 0);
        builder.BeginField("Base", "MonoBehaviour", nullptr, kFieldNoMeta);
        TransferManagedFields(builder, nullptr, klass, cache);
        builder.EndField();
    }
    const std::vector<uint8_t>& bytes = ObjectBytes();
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    for (auto _ : state)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            MemoryStreamCacheReader source(bytes.data(), size);
            ConvertingReadSerializer reader;
            reader.Start(stored.Root(), 0, size, 0, kMemBaseObject).Begin(&source, 0, size);
            TypeConverter converter = nullptr;
            reader.BeginField("Base", "MonoBehaviour", &converter, true);
            TransferManagedFields(reader, GetManagedArrayObjectElement(objects, static_cast<uint32_t>(i)), klass,
                                  cache);
            reader.EndField();
            reader.GetCursor().End();
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    ReleaseScriptCache(cache);
}

void BM_WriteManagedFields(benchmark::State& state)
{
    if (!StartManagedFieldsRuntime())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ManagedClass* klass = SerializationTestClass("Mixed16");
    MonoScriptCache* cache = CreateMonoScriptCache(klass, 0);
    ManagedArray objects = ReadMixedObjects(klass, cache);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        bytes.clear();
        MemoryStreamCacheWriter sink(bytes);
        BinaryWriteSerializer writer(0);
        writer.GetCursor().Begin(&sink);
        for (int i = 0; i < kObjects; ++i)
            TransferManagedFields(writer, GetManagedArrayObjectElement(objects, static_cast<uint32_t>(i)), klass,
                                  cache);
        writer.GetCursor().End();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    ReleaseScriptCache(cache);
}

void BM_BinaryReadSerializerNativeStruct(benchmark::State& state)
{
    std::vector<NativeMixed16> objects(kObjects);
    const std::vector<uint8_t>& bytes = ObjectBytes();
    for (auto _ : state)
    {
        ReadObjects(bytes, [&](BinaryReadSerializer& reader, int i) { reader.Transfer(objects[i], "Base"); });
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_BuildClassTransferCommands(benchmark::State& state)
{
    if (!StartManagedFieldsRuntime())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ManagedClass* klass = SerializationTestClass("Mixed16");
    for (auto _ : state)
    {
        bool warned = false;
        ClassTransferCommands* table = CreateClassTransferCommands(klass, warned);
        benchmark::DoNotOptimize(table);
        DestroyClassTransferCommands(table);
    }
}

// Interleaved: the managed read, then the native read of the same bytes.
BENCHMARK(BM_TransferManagedFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryReadSerializerNativeStruct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertingReadManagedFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferManagedFields)->Name("BM_TransferManagedFields/again")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteManagedFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildClassTransferCommands)->Unit(benchmark::kMicrosecond);
} // namespace
