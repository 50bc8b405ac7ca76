// The screen box of a light volume: convex polygons projected by a view-projection matrix, clipped in
// homogeneous space (behind the eye, in front of the near plane) and bounded in normalised device coordinates.
// Also the five points of a spot light's pyramid.
#pragma once

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

// Apex, then the base corners for (sx, sy) = (-1, -1), (+1, -1), (+1, +1), (-1, +1).
struct SpotLightPyramid
{
    Vector3f m_Points[5];
};

inline constexpr int kProjectedBoundsMaxPolygons = 8;
inline constexpr int kProjectedBoundsMaxVertices = 64;

// Extends the caller's seeded box by the surviving vertices, then clamps it to [-1, 1]. Input beyond 8 polygons
// or 64 vertices (before or after clipping) is not projected: the box is only clamped.
void CalculateProjectedPolygonBounds(const Vector3f* vertices, const uint8_t* polygonVertexCounts, uint8_t polygonCount,
                                     const Matrix4x4f& viewProjection, AABBMinMax& inOutBounds);
void GetSpotLightPyramid(float range, float cotangentHalfAngle, const Matrix4x4f& lightToWorld, SpotLightPyramid& out);
