// The navmesh obstacle's fitted shape when it has no mesh bounds to fit, and the builder's memory label.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Math/Vector3.h"

inline constexpr Vector3f kNavMeshObstacleDefaultCenter(0, 0, 0);
// Shape 0 (capsule) is twice as tall as wide; the other shape (box) is a cube.
inline constexpr Vector3f GetNavMeshObstacleDefaultExtents(int32_t shape)
{
    return shape == 0 ? Vector3f(0.5f, 1.0f, 0.5f) : Vector3f(0.5f, 0.5f, 0.5f);
}
inline constexpr MemoryLabel kNavMeshBuilderMemoryLabel = kMemAI;
