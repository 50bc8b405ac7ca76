// The 64-bit culling mask of each loaded scene, kept beside `LoadedScene` until the scene itself carries it.
// Renderers AND it with camera masks; GameObjects read it through their transform's root scene.
#pragma once

#include <cstdint>

class LoadedScene;

// The mask a scene has until one is set.
constexpr uint64_t kDefaultSceneCullingMask = 0x8000000000000000ull;

uint64_t GetLoadedSceneCullingMask(const LoadedScene* scene);
void SetLoadedSceneCullingMask(const LoadedScene* scene, uint64_t mask);
// Forgets a scene's mask (call when the scene goes away).
void ForgetLoadedSceneCullingMask(const LoadedScene* scene);
