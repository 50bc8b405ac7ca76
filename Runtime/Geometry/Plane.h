// Plane (inward normal and distance; signed distance n·p + d) and PlanesSoA, planes packed four to a block
// for four-planes-at-a-time culling. Frustums are six planes: left, right, bottom, top, near, far.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Plane
{
    Vector3f m_Normal;
    float m_Distance;

    Plane() = default;
    constexpr Plane(float nx, float ny, float nz, float d) : m_Normal(nx, ny, nz), m_Distance(d) {}
    constexpr Plane(const Vector3f& normal, float d) : m_Normal(normal), m_Distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
};

enum FrustumPlaneIndex
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumCount
};

// One block of four planes: rows of the four normals' x, y and z, then the four distances.
struct alignas(16) PlanesSoA
{
    float m_X[4];
    float m_Y[4];
    float m_Z[4];
    float m_D[4];
};
