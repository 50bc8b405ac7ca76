// Axis-aligned box operations on AABB (centre and extents), AABBMinMax and BoundsInt: corners, containment,
// closest points, transforms by matrices and by position and rotation, and the box of a point set. Boxes
// of renderers are computed from plain matrices and boxes so the renderer code can call in.
#pragma once

#include <immintrin.h>

#include <cmath>

#include "Runtime/Geometry/BoundsInt.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

// The box with zero centre and zero extents, returned when there is nothing to bound.
inline AABB GetZeroAABB() { return AABB(Vector3f::zero, Vector3f::zero); }

// Bit order: x = max when bit 0 of i is set, y with bit 1, z with bit 2.
void GetAABBCorners(const AABB& box, Vector3f out[8]);
// Ring order: (min x, min y), (max x, min y), (max x, max y), (min x, max y) at min z, then the same at max z.
void GetAABBMinMaxCorners(const AABBMinMax& box, Vector3f out[8]);

// Inclusive; written as rejections, so a NaN coordinate is never rejected.
bool AABBContainsPoint(const AABB& box, const Vector3f& p);
bool AABBMinMaxContainsPoint(const AABBMinMax& box, const Vector3f& p);
void AABBMinMaxEncapsulate(AABBMinMax& box, const Vector3f& p);
bool IsAABBInside(const AABB& inner, const AABB& outer);

void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);

// Absolute-3x3 rule: centre by the affine part, extents |M|·e; the result's extents are never negative.
// Inline and four lanes wide (the fourth lane ignored), summing in the same order as the scalar rule
// ((m0·x + m1·y) + m2·z) + m3, so results match it bit for bit. Culling and bounds loops call it per box.
inline void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const __m128 col0 = _mm_loadu_ps(m.m_Data), col1 = _mm_loadu_ps(m.m_Data + 4);
    const __m128 col2 = _mm_loadu_ps(m.m_Data + 8), col3 = _mm_loadu_ps(m.m_Data + 12);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 center = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(col0, _mm_set1_ps(box.m_Center.x)), _mm_mul_ps(col1, _mm_set1_ps(box.m_Center.y))),
                   _mm_mul_ps(col2, _mm_set1_ps(box.m_Center.z))),
        col3);
    const __m128 extent =
        _mm_add_ps(_mm_add_ps(_mm_and_ps(_mm_mul_ps(col0, _mm_set1_ps(box.m_Extent.x)), absMask),
                              _mm_and_ps(_mm_mul_ps(col1, _mm_set1_ps(box.m_Extent.y)), absMask)),
                   _mm_and_ps(_mm_mul_ps(col2, _mm_set1_ps(box.m_Extent.z)), absMask));
    // Written only after both are computed, so out may be the input box.
    float lanes[8];
    _mm_storeu_ps(lanes, center);
    _mm_storeu_ps(lanes + 4, extent);
    out.m_Center = Vector3f(lanes[0], lanes[1], lanes[2]);
    out.m_Extent = Vector3f(lanes[4], lanes[5], lanes[6]);
}
void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& out);
// Does not test for the empty box: an empty input gives non-finite output.
void TransformAABBMinMax(const AABBMinMax& box, const Matrix4x4f& m, AABBMinMax& out);
void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                            AABB& out);
// The zero box for null points or count <= 0; w is never divided out.
AABB CalculateAABBOfPoints(const Matrix4x4f& m, const Vector3f* points, int count);

void GetBoundsIntCorners(const BoundsInt& box, Int4 out[8]);
bool BoundsIntContainsPoint(const BoundsInt& box, const Int4& p);
bool BoundsIntIsInside(const BoundsInt& inner, const BoundsInt& outer);

// The renderer box helpers on plain inputs. localBounds is the renderer's local AABB, worldToLocal the
// world-to-local matrix of the renderer's transform and rendererWorld the renderer's world matrix. False and the
// zero box when the local extents are exactly zero.
bool CalculateRendererLocalSpaceAABB(const AABB& localBounds, const Matrix4x4f& worldToLocal,
                                     const Matrix4x4f& rendererWorld, AABB& out);
// The bit-order corners of a local box mapped by a local-to-world matrix (an oriented box).
void CalculateTransformedAABBCorners(const AABB& localBounds, const Matrix4x4f& localToWorld, Vector3f out[8]);
