// Geometric predicates used by culling, lights, shadows, navigation, physics and the scripting helpers:
// boxes against boxes, spheres and plane sets, capsules, triangles, rays and segments against planes, and
// the frustum planes of a matrix. Each test states whether touching counts; nothing allocates.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/Capsule.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

// Box against box. The AABB forms are strict / inclusive per axis and fail on NaN; the min/max forms are
// written as rejections (touching overlaps, NaN never rejects). out is written only on success.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool AABBMinMaxOverlaps(const AABBMinMax& a, const AABBMinMax& b);
bool IntersectAABBMinMax(const AABBMinMax& a, const AABBMinMax& b, AABBMinMax& out);

// Strict: a sphere touching the box does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Sphere& s);
// scaleKind as Matrix4x4f::GetScaleKind returns it; the non-uniform branch is conservative when skewed.
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, int scaleKind,
                                    const Sphere& worldSphere);

// Inclusive: touching counts.
bool IntersectCapsuleCapsule(const Capsule& a, const Capsule& b);
bool IntersectCapsuleSphere(const Capsule& c, const Sphere& s);
bool IntersectTriangleSphere(const Sphere& s, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2);
bool TrianglesIntersect(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& q0,
                        const Vector3f& q1, const Vector3f& q2, Vector3f* segmentStart, Vector3f* segmentEnd,
                        bool* coplanar);

// Box against planes: the box is behind a plane when |n|·e + n·c + d < 0 (strict; touching is kept, NaN kept).
bool AABBIntersectsFrustum(const AABB& box, const Plane planes[6]);
bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count);
// Plane i is tested when bit i is set; planes past the highest set bit are never read.
bool AABBIntersectsPlanesMask(const AABB& box, const Plane* planes, uint32_t mask);
// Counts of 32 or more, which a 32-bit mask cannot hold, test every plane.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);
// Returns count rounded up to a multiple of 4 (0 for count <= 0, nothing written); the last block repeats
// the last plane. out needs (count + 3) / 4 blocks.
int PackPlanesSoA(const Plane* planes, int count, PlanesSoA* out);
bool AABBIntersectsPlanesSoA(const AABB& box, const PlanesSoA* blocks, int count);
bool SphereIntersectsPlanesSoA(const Sphere& s, const PlanesSoA* blocks, int count);

// Rays, segments, lines and points against planes.
bool IntersectRayPlane(const Ray& r, const Plane& p, float* t);
bool IntersectRayPlaneFrontFacing(const Ray& r, const Plane& p, float* t);
float IntersectRayPlanesNearest(const Ray& r, const Plane* planes, int count, int* index);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& p, Vector3f* out);
bool IntersectSegmentLine2D(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, Vector2f* out);
float SmallestDepthBehindPlanes(const Vector3f& p, const Plane* planes, int count);
float ClampedRatio(float a, float b);

// The six normalised frustum planes (left, right, bottom, top, near, far; normals inwards) of a
// (view-)projection matrix.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6]);
