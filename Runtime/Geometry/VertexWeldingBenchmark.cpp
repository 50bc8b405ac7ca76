// Welding 1,000,000 vertices of which half repeat an earlier one, with and without attribute records,
// beside meshoptimizer's meshopt_generateVertexRemap on the same positions when the library is present.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Geometry/VertexWelding.h"

#if defined(TOLVO_HAVE_MESHOPTIMIZER)
#include <meshoptimizer.h>
#endif

namespace
{
constexpr uint32_t kVertexCount = 1000000;

struct WeldInput
{
    std::vector<Vector3f> positions;
    std::vector<WeldVertexAttributes> attributes;
    std::vector<int32_t> indices;
};

const WeldInput& GetInput()
{
    static const WeldInput input = [] {
        WeldInput made;
        made.positions.reserve(kVertexCount);
        uint32_t state = 12345;
        for (uint32_t i = 0; i < kVertexCount; ++i)
        {
            state = state * 1664525u + 1013904223u;
            if (i % 2 == 1)
            {
                // A repeat of an earlier vertex.
                made.positions.push_back(made.positions[(state >> 8) % i]);
                continue;
            }
            made.positions.push_back(Vector3f(float(state & 0x3FF), float((state >> 10) & 0x3FF), float(i)));
        }
        for (uint32_t i = 0; i < kVertexCount; ++i)
            made.attributes.push_back({{0.5f, 0.25f, 0, 1}, {1, 2, 3, 4}});
        for (uint32_t i = 0; i < kVertexCount; ++i)
            made.indices.push_back(static_cast<int32_t>(i));
        return made;
    }();
    return input;
}

template <class T>
void Fill(dynamic_array<T>& array, const std::vector<T>& from)
{
    array.resize_uninitialized(static_cast<uint32_t>(from.size()));
    std::memcpy(array.data(), from.data(), from.size() * sizeof(T));
}

void BM_WeldVertices(benchmark::State& state)
{
    const WeldInput& input = GetInput();
    const bool withAttributes = state.range(0) != 0;
    dynamic_array<Vector3f> positions;
    dynamic_array<WeldVertexAttributes> attributes;
    dynamic_array<int32_t> indices;
    dynamic_array<int32_t> remap;
    for (auto _ : state)
    {
        state.PauseTiming();
        Fill(positions, input.positions);
        Fill(indices, input.indices);
        if (withAttributes)
            Fill(attributes, input.attributes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(WeldVertexArrays(positions, attributes, indices, remap));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertexCount);
}
BENCHMARK(BM_WeldVertices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#if defined(TOLVO_HAVE_MESHOPTIMIZER)
void BM_MeshoptGenerateVertexRemap(benchmark::State& state)
{
    const WeldInput& input = GetInput();
    const bool withAttributes = state.range(0) != 0;
    // The same bytes the weld compares: the position, and the attribute record when asked for.
    const size_t stride = sizeof(Vector3f) + (withAttributes ? sizeof(WeldVertexAttributes) : 0);
    std::vector<unsigned char> vertices(stride * kVertexCount);
    for (uint32_t i = 0; i < kVertexCount; ++i)
    {
        std::memcpy(&vertices[i * stride], &input.positions[i], sizeof(Vector3f));
        if (withAttributes)
            std::memcpy(&vertices[i * stride + sizeof(Vector3f)], &input.attributes[i], sizeof(WeldVertexAttributes));
    }
    std::vector<unsigned int> remap(kVertexCount);
    for (auto _ : state)
        benchmark::DoNotOptimize(meshopt_generateVertexRemap(remap.data(), nullptr, kVertexCount, vertices.data(),
                                                             kVertexCount, stride));
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertexCount);
}
BENCHMARK(BM_MeshoptGenerateVertexRemap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif
} // namespace
