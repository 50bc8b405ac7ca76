// Reading the same objects through the binary reader and through the converting reader, with the stored
// layout equal to the class's and with an older layout (fields renamed, reordered, retyped and removed).
#include <benchmark/benchmark.h>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"

namespace
{
struct BenchKey
{
    float time = 0;
    float value = 0;
    int32_t mode = 0;
    static const char* GetTypeString() { return "BenchKey"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(time, "time");
        s.Transfer(value, "value");
        s.Transfer(mode, "mode");
    }
};

// The stored layout: a typical component-sized record of scalars, a name, a vector and arrays.
struct BenchOld
{
    int32_t m_Layer = 3;
    float m_Speed = 1.5f;
    CoreString m_Name;
    Vector3f m_Position;
    Vector3f m_Scale;
    uint8_t m_Enabled = 1;
    int32_t m_Obsolete = 9;
    dynamic_array<float> m_Weights;
    dynamic_array<BenchKey> m_Keys;
    static const char* GetTypeString() { return "BenchRecord"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(m_Layer, "m_Layer");
        s.Transfer(m_Speed, "m_Speed");
        s.Transfer(m_Name, "m_Name");
        s.Transfer(m_Position, "m_Position");
        s.Transfer(m_Scale, "m_Scale");
        s.Transfer(m_Enabled, "m_Enabled");
        s.Align();
        s.Transfer(m_Obsolete, "m_Obsolete");
        s.Transfer(m_Weights, "m_Weights");
        s.Align();
        s.Transfer(m_Keys, "m_Keys");
        s.Align();
    }
};

// The current layout of the same class: "m_Speed" renamed "m_Velocity" and now a double, "m_Obsolete"
// removed, "m_Layer" read after the vectors.
struct BenchNew
{
    double m_Velocity = 0;
    CoreString m_Name;
    Vector3f m_Position;
    Vector3f m_Scale;
    int32_t m_Layer = 0;
    uint8_t m_Enabled = 0;
    dynamic_array<float> m_Weights;
    dynamic_array<BenchKey> m_Keys;
    static const char* GetTypeString() { return "BenchRecord"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(m_Velocity, "m_Velocity");
        s.Transfer(m_Name, "m_Name");
        s.Transfer(m_Position, "m_Position");
        s.Transfer(m_Scale, "m_Scale");
        s.Transfer(m_Layer, "m_Layer");
        s.Transfer(m_Enabled, "m_Enabled");
        s.Align();
        s.Transfer(m_Weights, "m_Weights");
        s.Align();
        s.Transfer(m_Keys, "m_Keys");
        s.Align();
    }
};

BenchOld MakeRecord()
{
    BenchOld record;
    record.m_Name = "Main Camera Rig";
    record.m_Position = Vector3f(1, 2, 3);
    record.m_Scale = Vector3f(1, 1, 1);
    for (int i = 0; i < 16; ++i)
        record.m_Weights.push_back(static_cast<float>(i) * 0.25f);
    for (int i = 0; i < 8; ++i)
        record.m_Keys.push_back(BenchKey{static_cast<float>(i), static_cast<float>(i * i), i & 1});
    return record;
}

struct Fixture
{
    Fixture()
    {
        RegisterBuiltinTypeConverters();
        RegisterSerializedFieldRename("BenchRecord", "m_Speed", "m_Velocity");
        BenchOld record = MakeRecord();
        tree = BuildValueTypeTree(record);
        bytes = WriteValueBytes(record);
    }
    TypeTree tree;
    std::vector<uint8_t> bytes;
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_BinaryRead(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    MemoryStreamCacheReader cache(fixture.bytes.data(), static_cast<uint32_t>(fixture.bytes.size()));
    BenchOld record;
    for (auto _ : state)
    {
        BinaryReadSerializer reader(0, kMemDefault);
        reader.GetCursor().Begin(&cache, 0, static_cast<uint32_t>(fixture.bytes.size()));
        reader.Transfer(record, "Base");
        benchmark::DoNotOptimize(reader.GetCursor().End());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BinaryRead);

template <class Record>
void ConvertingRead(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    MemoryStreamCacheReader cache(fixture.bytes.data(), static_cast<uint32_t>(fixture.bytes.size()));
    Record record;
    for (auto _ : state)
    {
        ConvertingReadSerializer reader;
        reader.Start(fixture.tree.Root(), 0, fixture.bytes.size(), 0, kMemDefault)
            .Begin(&cache, 0, static_cast<uint32_t>(fixture.bytes.size()));
        reader.Transfer(record, "Base");
        benchmark::DoNotOptimize(reader.GetCursor().End());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ConvertingReadMatchingLayout(benchmark::State& state)
{
    ConvertingRead<BenchOld>(state);
}
BENCHMARK(BM_ConvertingReadMatchingLayout);

void BM_ConvertingReadRenamedLayout(benchmark::State& state)
{
    ConvertingRead<BenchNew>(state);
}
BENCHMARK(BM_ConvertingReadRenamedLayout);
} // namespace
