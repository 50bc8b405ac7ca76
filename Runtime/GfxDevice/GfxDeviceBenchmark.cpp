// A per-draw matrix update: the world matrix set, the device projection adjusted for a 0..1 depth range and
// the built-in view-projection and world-view products derived, against the same products computed with GLM
// (the adjustment as GLM code writes it: a clip-space correction matrix multiplied onto the projection).
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
const int kObjectCount = 1024;

struct Scene
{
    std::vector<Matrix4x4f> worlds;
    std::vector<glm::mat4> glmWorlds;
    Matrix4x4f view, projection;
    glm::mat4 glmView, glmProjection;

    Scene()
    {
        for (int i = 0; i < kObjectCount; ++i)
        {
            Matrix4x4f world;
            world.SetTranslate(Vector3f(float(i % 32), float(i / 32), -10.0f - float(i % 7)));
            worlds.push_back(world);
            glm::mat4 g;
            std::memcpy(glm::value_ptr(g), world.m_Data, sizeof(world.m_Data));
            glmWorlds.push_back(g);
        }
        view.SetTranslate(Vector3f(0.5f, -1.0f, -20.0f));
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        std::memcpy(glm::value_ptr(glmView), view.m_Data, sizeof(view.m_Data));
        std::memcpy(glm::value_ptr(glmProjection), projection.m_Data, sizeof(projection.m_Data));
    }
};

const Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_DeviceMatrixUpdate(benchmark::State& state)
{
    const Scene& scene = GetScene();
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    GetGraphicsCaps().usesReverseZ = true;
    NullGfxDevice device;
    device.SetViewMatrix(scene.view);
    int i = 0;
    for (auto _ : state)
    {
        device.SetWorldMatrix(scene.worlds[i]);
        device.SetProjectionMatrix(scene.projection);
        device.UpdateViewProjectionMatrix();
        benchmark::DoNotOptimize(device.GetWorldViewMatrix());
        benchmark::DoNotOptimize(device.GetBuiltinMatrixParams());
        i = (i + 1) & (kObjectCount - 1);
    }
}
BENCHMARK(BM_DeviceMatrixUpdate);

void BM_DeviceMatrixUpdate_GLM(benchmark::State& state)
{
    const Scene& scene = GetScene();
    // Reversed depth into 0..1: z' = -0.5 z + 0.5 w.
    glm::mat4 clip(1.0f);
    clip[2][2] = -0.5f;
    clip[3][2] = 0.5f;
    glm::mat4 world, view, projection, viewProjection, worldView;
    int i = 0;
    for (auto _ : state)
    {
        // The inputs arrive per draw as the device's do, so no product is hoisted out of the loop.
        world = scene.glmWorlds[i];
        view = scene.glmView;
        projection = scene.glmProjection;
        benchmark::DoNotOptimize(world);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(projection);
        projection = clip * projection;
        viewProjection = projection * view;
        worldView = view * world;
        benchmark::DoNotOptimize(viewProjection);
        benchmark::DoNotOptimize(worldView);
        i = (i + 1) & (kObjectCount - 1);
    }
}
BENCHMARK(BM_DeviceMatrixUpdate_GLM);
} // namespace

BENCHMARK_MAIN();
