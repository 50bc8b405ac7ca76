// Math core against GLM with the same conventions (column-major, column vectors): matrix multiply and inverse,
// batch point and direction transforms, quaternion <-> matrix and float-to-half conversion. Each pair does the
// same work on the same data, with both sides' per-element functions inline in the loop (the inversions and the
// batch transforms are our library calls), and its output kept alive through benchmark::DoNotOptimize.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <vector>

#include "Runtime/Math/Half.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"

namespace
{
const int kCount = 1024;

std::vector<Matrix4x4f> MakeMatrices()
{
    RandomState random;
    random.Seed(7);
    std::vector<Matrix4x4f> matrices(kCount);
    for (Matrix4x4f& m : matrices)
        m.SetTRS(Vector3f(random.Range(-10.0f, 10.0f), random.Range(-10.0f, 10.0f), random.Range(-10.0f, 10.0f)),
                 random.Rotation(), Vector3f(random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), 1.0f));
    return matrices;
}

std::vector<glm::mat4> ToGlm(const std::vector<Matrix4x4f>& matrices)
{
    std::vector<glm::mat4> result(matrices.size());
    for (size_t i = 0; i < matrices.size(); ++i)
        std::memcpy(&result[i], matrices[i].m_Data, sizeof(glm::mat4));
    return result;
}

std::vector<Vector3f> MakePoints()
{
    RandomState random;
    random.Seed(11);
    std::vector<Vector3f> points(kCount);
    for (Vector3f& p : points)
        p = Vector3f(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    return points;
}

void BM_Multiply_Tolvo(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices();
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            MultiplyMatrices4x4(a[i], a[kCount - 1 - i], out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Multiply_Glm(benchmark::State& state)
{
    const std::vector<glm::mat4> a = ToGlm(MakeMatrices());
    std::vector<glm::mat4> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = a[i] * a[kCount - 1 - i];
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_InvertGeneral_Tolvo(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices();
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            a[i].InvertGeneral(out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_InvertAffine_Tolvo(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeMatrices();
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            a[i].InvertAffine(out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Inverse_Glm(benchmark::State& state)
{
    const std::vector<glm::mat4> a = ToGlm(MakeMatrices());
    std::vector<glm::mat4> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = glm::inverse(a[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_TransformPoints_Tolvo(benchmark::State& state)
{
    const Matrix4x4f m = MakeMatrices()[0];
    const std::vector<Vector3f> in = MakePoints();
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        m.TransformPoints3x4(in.data(), out.data(), kCount);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_TransformPoints_Glm(benchmark::State& state)
{
    const glm::mat4 m = ToGlm(MakeMatrices())[0];
    const std::vector<Vector3f> points = MakePoints();
    std::vector<glm::vec3> in(kCount), out(kCount);
    std::memcpy(in.data(), points.data(), sizeof(Vector3f) * kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = glm::vec3(m * glm::vec4(in[i], 1.0f));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_TransformDirections_Tolvo(benchmark::State& state)
{
    const Matrix4x4f m = MakeMatrices()[0];
    const std::vector<Vector3f> in = MakePoints();
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        TransformDirectionsPacked3x3(m, in.data(), out.data(), kCount);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_TransformDirections_Glm(benchmark::State& state)
{
    const glm::mat3 m(ToGlm(MakeMatrices())[0]);
    const std::vector<Vector3f> points = MakePoints();
    std::vector<glm::vec3> in(kCount), out(kCount);
    std::memcpy(in.data(), points.data(), sizeof(Vector3f) * kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = m * in[i];
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

std::vector<Quaternionf> MakeQuaternions()
{
    RandomState random;
    random.Seed(3);
    std::vector<Quaternionf> q(kCount);
    for (Quaternionf& r : q)
        r = random.Rotation();
    return q;
}

void BM_QuaternionToMatrix_Tolvo(benchmark::State& state)
{
    const std::vector<Quaternionf> q = MakeQuaternions();
    std::vector<Matrix3x3> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            QuaternionToMatrix3x3(q[i], out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_QuaternionToMatrix_Glm(benchmark::State& state)
{
    const std::vector<Quaternionf> source = MakeQuaternions();
    std::vector<glm::quat> q(kCount);
    for (int i = 0; i < kCount; ++i)
        q[i] = glm::quat(source[i].w, source[i].x, source[i].y, source[i].z);
    std::vector<glm::mat3> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = glm::mat3_cast(q[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_QuaternionToMatrix4x4_Tolvo(benchmark::State& state)
{
    const std::vector<Quaternionf> q = MakeQuaternions();
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            QuaternionToMatrix(q[i], out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_QuaternionToMatrix4x4_Glm(benchmark::State& state)
{
    const std::vector<Quaternionf> source = MakeQuaternions();
    std::vector<glm::quat> q(kCount);
    for (int i = 0; i < kCount; ++i)
        q[i] = glm::quat(source[i].w, source[i].x, source[i].y, source[i].z);
    std::vector<glm::mat4> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = glm::mat4_cast(q[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_MatrixToQuaternion_Tolvo(benchmark::State& state)
{
    const std::vector<Quaternionf> source = MakeQuaternions();
    std::vector<Matrix3x3> m(kCount);
    for (int i = 0; i < kCount; ++i)
        QuaternionToMatrix3x3(source[i], m[i]);
    std::vector<Quaternionf> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            Matrix3x3ToQuaternion(m[i], out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_MatrixToQuaternion_Glm(benchmark::State& state)
{
    const std::vector<Quaternionf> source = MakeQuaternions();
    std::vector<glm::mat3> m(kCount);
    for (int i = 0; i < kCount; ++i)
        m[i] = glm::mat3_cast(glm::quat(source[i].w, source[i].x, source[i].y, source[i].z));
    std::vector<glm::quat> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = glm::normalize(glm::quat_cast(m[i])); // ours normalises its result too
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

std::vector<float> MakeFloats()
{
    RandomState random;
    random.Seed(5);
    std::vector<float> values(kCount * 4);
    for (float& v : values)
        v = random.Range(-70000.0f, 70000.0f) * random.GetFloat() * random.GetFloat();
    return values;
}

void BM_FloatToHalf_Tolvo(benchmark::State& state)
{
    const std::vector<float> in = MakeFloats();
    std::vector<uint16_t> out(in.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = FloatToHalf(in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * in.size());
}

void BM_FloatToHalf_Glm(benchmark::State& state)
{
    const std::vector<float> in = MakeFloats();
    std::vector<uint16_t> out(in.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = glm::packHalf1x16(in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * in.size());
}
} // namespace

BENCHMARK(BM_Multiply_Tolvo);
BENCHMARK(BM_Multiply_Glm);
BENCHMARK(BM_InvertGeneral_Tolvo);
BENCHMARK(BM_InvertAffine_Tolvo);
BENCHMARK(BM_Inverse_Glm);
BENCHMARK(BM_TransformPoints_Tolvo);
BENCHMARK(BM_TransformPoints_Glm);
BENCHMARK(BM_TransformDirections_Tolvo);
BENCHMARK(BM_TransformDirections_Glm);
BENCHMARK(BM_QuaternionToMatrix_Tolvo);
BENCHMARK(BM_QuaternionToMatrix_Glm);
BENCHMARK(BM_QuaternionToMatrix4x4_Tolvo);
BENCHMARK(BM_QuaternionToMatrix4x4_Glm);
BENCHMARK(BM_MatrixToQuaternion_Tolvo);
BENCHMARK(BM_MatrixToQuaternion_Glm);
BENCHMARK(BM_FloatToHalf_Tolvo);
BENCHMARK(BM_FloatToHalf_Glm);
BENCHMARK_MAIN();
