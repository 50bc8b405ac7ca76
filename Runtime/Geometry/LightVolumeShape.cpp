// Spot light volume shapes and their overlap tests.
#include "Runtime/Geometry/LightVolumeShape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Ring order of the far and near rectangles, used by corners and edges.
const float kRingSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const float kEdgeSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

float SqrDistancePointSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float l2 = SqrMagnitude(ab);
    float t = 0.0f;
    if (l2 > 0.0f)
        t = std::clamp(Dot(p - a, ab) / l2, 0.0f, 1.0f);
    return SqrMagnitude(p - (a + ab * t));
}

// Exact squared distance from p to a planar convex polygon: the perpendicular distance when p projects inside
// it, else the distance to the nearest edge.
float SqrDistancePointConvexPolygon(const Vector3f& p, const Vector3f* v, int n)
{
    Vector3f normal = Vector3f::zero;
    for (int i = 0; i < n; ++i)
        normal += Cross(v[i], v[(i + 1) % n]);
    const float length = Magnitude(normal);
    if (length > 0.0f)
    {
        normal /= length;
        const float d = Dot(p - v[0], normal);
        const Vector3f projected = p - normal * d;
        bool inside = true;
        for (int i = 0; i < n && inside; ++i)
            inside = Dot(Cross(v[(i + 1) % n] - v[i], projected - v[i]), normal) >= 0.0f;
        if (inside)
            return d * d;
    }
    float best = FLT_MAX;
    for (int i = 0; i < n; ++i)
        best = std::min(best, SqrDistancePointSegment(p, v[i], v[(i + 1) % n]));
    return best;
}

// -1 or +1 when all points lie on one side of the plane through point with the given normal (all zero is +1),
// 0 when both sides occur.
int ClassifyPoints(const dynamic_array<Vector3f>& points, const Vector3f& point, const Vector3f& axis)
{
    bool negative = false, positive = false;
    for (const Vector3f& q : points)
    {
        const float s = Dot(q - point, axis);
        negative |= s < 0.0f;
        positive |= s > 0.0f;
    }
    if (negative && positive)
        return 0;
    return negative ? -1 : 1;
}
} // namespace

void LightVolumeShape::Initialize(const Vector3f& position, const Matrix3x3& basis, float halfWidth, float halfHeight,
                                  float nearDistance, float farDistance)
{
    m_Position = position;
    m_Basis = basis;
    m_HalfWidth = halfWidth;
    m_HalfHeight = halfHeight;
    m_NearDistance = nearDistance;
    m_FarDistance = farDistance;
}

Vector3f LightVolumeShape::GetFarCorner(int k) const
{
    return m_Position + m_Basis.MultiplyVector3(Vector3f(kRingSigns[k][0] * m_HalfWidth,
                                                         kRingSigns[k][1] * m_HalfHeight, m_FarDistance));
}

Vector3f LightVolumeShape::GetNearCorner(int k) const
{
    return m_Position + (GetFarCorner(k) - m_Position) * m_NearDistance / m_FarDistance;
}

void LightVolumeShape::GetCorners(dynamic_array<Vector3f>& out) const
{
    const bool frustum = m_NearDistance > 0.0f;
    const uint32_t needed = out.size() + (frustum ? 8u : 5u);
    if (out.capacity() < needed)
        out.reserve(needed);
    // (-1, -1), (-1, +1), (+1, -1), (+1, +1) as ring indices.
    static const int kCornerOrder[4] = {0, 3, 1, 2};
    for (int k : kCornerOrder)
    {
        out.push_back(GetFarCorner(k));
        if (frustum)
            out.push_back(GetNearCorner(k));
    }
    if (!frustum)
        out.push_back(m_Position);
}

void LightVolumeShape::GetEdge(int index, Vector3f& outPoint, Vector3f& outDirection) const
{
    const int j = index & 3;
    const Vector3f step(kEdgeSteps[j][0], kEdgeSteps[j][1], 0.0f);
    if (index < 4)
    {
        outPoint = GetFarCorner(j);
        outDirection = outPoint - m_Position;
    }
    else if (index < 8)
    {
        outPoint = GetFarCorner(j);
        outDirection = m_Basis.MultiplyVector3(Vector3f(step.x * m_HalfWidth, step.y * m_HalfHeight, 0.0f));
    }
    else
    {
        outPoint = GetNearCorner(j);
        outDirection = m_Basis.MultiplyVector3(step);
    }
}

float LightVolumeShape::SqrDistanceToPoint(const Vector3f& point) const
{
    // Shape space: (right·v, up·v, forward·v). The basis is orthonormal, so distances are unchanged.
    const Vector3f local = m_Basis.MultiplyVector3Transpose(point - m_Position);
    const float f = m_FarDistance;
    const float zNear = std::max(m_NearDistance, 0.0f);
    if (local.z >= zNear && local.z <= f && std::fabs(local.x) * f <= m_HalfWidth * local.z &&
        std::fabs(local.y) * f <= m_HalfHeight * local.z)
        return 0.0f;

    Vector3f farRing[4], nearRing[4];
    const float nearScale = zNear / f;
    for (int k = 0; k < 4; ++k)
    {
        farRing[k] = Vector3f(kRingSigns[k][0] * m_HalfWidth, kRingSigns[k][1] * m_HalfHeight, f);
        nearRing[k] = Vector3f(farRing[k].x * nearScale, farRing[k].y * nearScale, zNear);
    }
    float best = SqrDistancePointConvexPolygon(local, farRing, 4);
    if (zNear > 0.0f)
        best = std::min(best, SqrDistancePointConvexPolygon(local, nearRing, 4));
    for (int k = 0; k < 4; ++k)
    {
        const int next = (k + 1) & 3;
        if (zNear > 0.0f)
        {
            const Vector3f side[4] = {nearRing[k], farRing[k], farRing[next], nearRing[next]};
            best = std::min(best, SqrDistancePointConvexPolygon(local, side, 4));
        }
        else
        {
            const Vector3f side[3] = {Vector3f::zero, farRing[k], farRing[next]};
            best = std::min(best, SqrDistancePointConvexPolygon(local, side, 3));
        }
    }
    return best;
}

bool LightVolumeShape::IntersectsSphere(const Sphere& sphere) const
{
    return sphere.m_Radius * sphere.m_Radius > SqrDistanceToPoint(sphere.m_Center);
}

bool LightVolumeShape::FacePlanesSeparate(const dynamic_array<Vector3f>& points) const
{
    const Vector3f right = m_Basis.GetColumn(0), up = m_Basis.GetColumn(1), forward = m_Basis.GetColumn(2);
    const float f = m_FarDistance;
    auto separates = [&](const Vector3f& planePoint, const Vector3f& normal) {
        for (const Vector3f& q : points)
        {
            if (Dot(q - planePoint, normal) < 0.0f)
                return false;
        }
        return true;
    };
    const Vector3f farCenter = m_Position + forward * f;
    if (separates(farCenter, forward * f))
        return true;
    if (m_NearDistance > 0.0f && separates(m_Position + forward * m_NearDistance, -forward * f))
        return true;
    const Vector3f axes[2] = {right, up};
    const float extents[2] = {m_HalfWidth, m_HalfHeight};
    for (int a = 0; a < 2; ++a)
    {
        for (float m : {-1.0f, 1.0f})
        {
            const Vector3f planePoint = farCenter + axes[a] * (m * extents[a]);
            const Vector3f normal = axes[a] * (f * m) - forward * extents[a];
            if (separates(planePoint, normal))
                return true;
        }
    }
    return false;
}

bool LightVolumeShape::Intersects(const LightVolumeShape& other) const
{
    dynamic_array<Vector3f> pointsA(kMemTempAlloc), pointsB(kMemTempAlloc);
    GetCorners(pointsA);
    other.GetCorners(pointsB);
    if (FacePlanesSeparate(pointsB) || other.FacePlanesSeparate(pointsA))
        return false;

    for (int i = 0; i < GetEdgeCount(); ++i)
    {
        Vector3f pointA, directionA;
        GetEdge(i, pointA, directionA);
        for (int j = 0; j < other.GetEdgeCount(); ++j)
        {
            Vector3f pointB, directionB;
            other.GetEdge(j, pointB, directionB);
            const Vector3f axis = Cross(directionA, directionB);
            const int sideA = ClassifyPoints(pointsA, pointA, axis);
            if (sideA == 0)
                continue;
            const int sideB = ClassifyPoints(pointsB, pointA, axis);
            if (sideA * sideB == -1)
                return false;
        }
    }
    return true;
}

void SpotLightBoundingSphere(float range, float cotangentHalfAngle, const Matrix4x4f& lightToWorld, Sphere& out)
{
    const float halfWidth = range / cotangentHalfAngle;
    const float t = (range * range + halfWidth * halfWidth) / (2.0f * range);
    out.m_Center = lightToWorld.GetPosition() + lightToWorld.GetAxisZ() * t;
    out.m_Radius = t;
}
