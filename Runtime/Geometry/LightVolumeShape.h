// LightVolumeShape: a spot light's volume as a pyramid with its apex at the light (optionally cut by a near
// plane into a frustum), with its corners, edges, distance to a point and overlap tests; and the bounding
// sphere of a spot cone. Global illumination groups lights whose volumes do not overlap.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

class LightVolumeShape
{
public:
    // basis columns: right, up and forward axes, all unit length. farDistance must be greater than 0;
    // nearDistance <= 0 makes the shape a pyramid ending at the apex.
    void Initialize(const Vector3f& position, const Matrix3x3& basis, float halfWidth, float halfHeight,
                    float nearDistance, float farDistance);

    // Appends, for (sx, sy) = (-1, -1), (-1, +1), (+1, -1), (+1, +1), the far corner then (frustum only) the
    // matching near corner; a pyramid appends its apex last. 8 points for a frustum, 5 for a pyramid.
    void GetCorners(dynamic_array<Vector3f>& out) const;
    // 0..3 lateral edges, 4..7 the far rectangle, 8..11 the near rectangle (frustum only). Directions are not
    // normalised.
    void GetEdge(int index, Vector3f& outPoint, Vector3f& outDirection) const;
    int GetEdgeCount() const { return m_NearDistance > 0.0f ? 12 : 8; }
    // Squared distance to the solid shape, 0 inside.
    float SqrDistanceToPoint(const Vector3f& point) const;
    // Strict: a sphere only touching the shape does not intersect it.
    bool IntersectsSphere(const Sphere& sphere) const;
    // Separating-axis test of the two solids.
    bool Intersects(const LightVolumeShape& other) const;

    const Vector3f& GetPosition() const { return m_Position; }
    const Matrix3x3& GetBasis() const { return m_Basis; }
    float GetHalfWidth() const { return m_HalfWidth; }
    float GetHalfHeight() const { return m_HalfHeight; }
    float GetNearDistance() const { return m_NearDistance; }
    float GetFarDistance() const { return m_FarDistance; }

private:
    Vector3f GetFarCorner(int k) const;
    Vector3f GetNearCorner(int k) const;
    // False when some plane of this shape has every point on its outer side (or on it).
    bool FacePlanesSeparate(const dynamic_array<Vector3f>& points) const;

    Vector3f m_Position;
    Matrix3x3 m_Basis;
    float m_HalfWidth;
    float m_HalfHeight;
    float m_NearDistance;
    float m_FarDistance;
};

// The sphere through the apex and the rim of a spot cone's base circle.
void SpotLightBoundingSphere(float range, float cotangentHalfAngle, const Matrix4x4f& lightToWorld, Sphere& out);
