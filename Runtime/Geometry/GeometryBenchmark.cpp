// Box transform and plane culling throughput over 100k boxes (one thread), against the same loops written
// with GLM.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <cmath>
#include <vector>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
const int kBoxCount = 100000;

struct Scene
{
    std::vector<AABB> m_Boxes;
    std::vector<AABB> m_Out;
    Matrix4x4f m_Matrix;
    Plane m_Planes[6];
    alignas(16) PlanesSoA m_Packed[2];

    Scene()
    {
        uint32_t seed = 12345;
        auto next = [&]() {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        m_Boxes.resize(kBoxCount);
        m_Out.resize(kBoxCount);
        for (AABB& box : m_Boxes)
            box = AABB(Vector3f(next() * 200 - 100, next() * 200 - 100, next() * 200 - 100),
                       Vector3f(next() * 5, next() * 5, next() * 5));
        m_Matrix.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 0.5f));
        Matrix4x4f projection, view, viewProjection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 150.0f);
        view.SetTranslate(Vector3f(0, 0, -20));
        MultiplyMatrices4x4(projection, view, viewProjection);
        ExtractProjectionPlanes(viewProjection, m_Planes);
        PackPlanesSoA(m_Planes, 6, m_Packed);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_TransformAABB(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        for (int i = 0; i < kBoxCount; ++i)
            TransformAABB(s.m_Boxes[i], s.m_Matrix, s.m_Out[i]);
        benchmark::DoNotOptimize(s.m_Out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_TransformAABB);

void BM_TransformAABB_GLM(benchmark::State& state)
{
    Scene& s = GetScene();
    glm::mat4 m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = s.m_Matrix.Get(r, c);
    const glm::mat3 linear(m);
    const glm::mat3 absolute(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
    const glm::vec3 translation(m[3]);
    std::vector<glm::vec3> centers(kBoxCount), extents(kBoxCount), outC(kBoxCount), outE(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i)
    {
        centers[i] = glm::vec3(s.m_Boxes[i].m_Center.x, s.m_Boxes[i].m_Center.y, s.m_Boxes[i].m_Center.z);
        extents[i] = glm::vec3(s.m_Boxes[i].m_Extent.x, s.m_Boxes[i].m_Extent.y, s.m_Boxes[i].m_Extent.z);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kBoxCount; ++i)
        {
            outC[i] = linear * centers[i] + translation;
            outE[i] = absolute * glm::abs(extents[i]);
        }
        benchmark::DoNotOptimize(outC.data());
        benchmark::DoNotOptimize(outE.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_TransformAABB_GLM);

void BM_AABBIntersectsPlanesSoA(benchmark::State& state)
{
    Scene& s = GetScene();
    int visible = 0;
    for (auto _ : state)
    {
        visible = 0;
        for (int i = 0; i < kBoxCount; ++i)
            visible += AABBIntersectsPlanesSoA(s.m_Boxes[i], s.m_Packed, 6);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_AABBIntersectsPlanesSoA);

void BM_AABBIntersectsFrustum(benchmark::State& state)
{
    Scene& s = GetScene();
    int visible = 0;
    for (auto _ : state)
    {
        visible = 0;
        for (int i = 0; i < kBoxCount; ++i)
            visible += AABBIntersectsFrustum(s.m_Boxes[i], s.m_Planes);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_AABBIntersectsFrustum);

void BM_AABBIntersectsPlanes_GLM(benchmark::State& state)
{
    Scene& s = GetScene();
    glm::vec4 planes[6];
    for (int p = 0; p < 6; ++p)
        planes[p] = glm::vec4(s.m_Planes[p].m_Normal.x, s.m_Planes[p].m_Normal.y, s.m_Planes[p].m_Normal.z,
                              s.m_Planes[p].m_Distance);
    std::vector<glm::vec3> centers(kBoxCount), extents(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i)
    {
        centers[i] = glm::vec3(s.m_Boxes[i].m_Center.x, s.m_Boxes[i].m_Center.y, s.m_Boxes[i].m_Center.z);
        extents[i] = glm::vec3(s.m_Boxes[i].m_Extent.x, s.m_Boxes[i].m_Extent.y, s.m_Boxes[i].m_Extent.z);
    }
    int visible = 0;
    for (auto _ : state)
    {
        visible = 0;
        for (int i = 0; i < kBoxCount; ++i)
        {
            bool inside = true;
            for (int p = 0; p < 6 && inside; ++p)
            {
                const glm::vec3 n(planes[p]);
                inside = glm::dot(glm::abs(n), extents[i]) + glm::dot(n, centers[i]) + planes[p].w >= 0.0f;
            }
            visible += inside;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_AABBIntersectsPlanes_GLM);
} // namespace

BENCHMARK_MAIN();
