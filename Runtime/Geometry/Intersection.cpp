// Geometric predicates; the boundary rules (strict or inclusive, epsilons, out-parameters on failure) are
// relied on by their callers and kept exactly.
#include "Runtime/Geometry/Intersection.h"

#include <immintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "Runtime/Geometry/TriangleTriangleIntersection.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// The box lies entirely behind the plane (strict; a NaN sum never rejects).
inline bool IsAABBBehindPlane(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.m_Normal;
    const float radius = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                         std::fabs(n.z) * box.m_Extent.z;
    const float distance = Dot(n, box.m_Center) + p.m_Distance;
    return radius + distance < 0.0f;
}

inline float SqrExcess(float offset, float extent)
{
    const float e = std::max(std::fabs(offset), extent) - extent;
    return e * e;
}

// Squared distance from a point to the triangle p0 p1 p2 by the region method; a degenerate triangle whose
// interior region is reached counts as infinitely far (FLT_MAX).
float SqrDistancePointTriangle(const Vector3f& point, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
{
    const Vector3f e0 = p1 - p0, e1 = p2 - p0, d = p0 - point;
    const float a00 = Dot(e0, e0), a01 = Dot(e0, e1), a11 = Dot(e1, e1);
    const float b0 = Dot(d, e0), b1 = Dot(d, e1), c = Dot(d, d);
    const float det = std::fabs(a00 * a11 - a01 * a01);
    float s = a01 * b1 - a11 * b0;
    float t = a01 * b0 - a00 * b1;
    auto interior = [&](float ss, float tt) {
        return ss * (a00 * ss + a01 * tt + 2.0f * b0) + tt * (a01 * ss + a11 * tt + 2.0f * b1) + c;
    };
    // Closest point on the edge s = 0 (t in [0, 1]) and on the edge t = 0 (s in [0, 1]).
    auto edgeT = [&]() {
        if (b1 >= 0.0f)
            return c;
        if (-b1 >= a11)
            return a11 + 2.0f * b1 + c;
        return b1 * (-b1 / a11) + c;
    };
    auto edgeS = [&]() {
        if (b0 >= 0.0f)
            return c;
        if (-b0 >= a00)
            return a00 + 2.0f * b0 + c;
        return b0 * (-b0 / a00) + c;
    };

    if (s + t <= det)
    {
        if (s < 0.0f)
        {
            if (t < 0.0f)
                return b0 < 0.0f ? edgeS() : edgeT(); // region 4
            return edgeT();                           // region 3
        }
        if (t < 0.0f)
            return edgeS(); // region 5
        if (det == 0.0f)
            return FLT_MAX; // region 0 of a degenerate triangle
        const float invDet = 1.0f / det;
        return interior(s * invDet, t * invDet);
    }
    const float denom = a00 - 2.0f * a01 + a11;
    if (s < 0.0f) // region 2
    {
        const float tmp0 = a01 + b0, tmp1 = a11 + b1;
        if (tmp1 > tmp0)
        {
            const float numer = tmp1 - tmp0;
            if (numer >= denom)
                return a00 + 2.0f * b0 + c;
            const float ss = numer / denom;
            return interior(ss, 1.0f - ss);
        }
        if (tmp1 <= 0.0f)
            return a11 + 2.0f * b1 + c;
        if (b1 >= 0.0f)
            return c;
        return b1 * (-b1 / a11) + c;
    }
    if (t < 0.0f) // region 6
    {
        const float tmp0 = a01 + b1, tmp1 = a00 + b0;
        if (tmp1 > tmp0)
        {
            const float numer = tmp1 - tmp0;
            if (numer >= denom)
                return a11 + 2.0f * b1 + c;
            const float tt = numer / denom;
            return interior(1.0f - tt, tt);
        }
        if (tmp1 <= 0.0f)
            return a00 + 2.0f * b0 + c;
        if (b0 >= 0.0f)
            return c;
        return b0 * (-b0 / a00) + c;
    }
    // region 1
    const float numer = a11 + b1 - a01 - b0;
    if (numer <= 0.0f)
        return a11 + 2.0f * b1 + c;
    if (numer >= denom)
        return a00 + 2.0f * b0 + c;
    const float ss = numer / denom;
    return interior(ss, 1.0f - ss);
}
} // namespace

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(std::fabs(b.m_Center[axis] - a.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(std::fabs(b.m_Center[axis] - a.m_Center[axis]) <= a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool AABBMinMaxOverlaps(const AABBMinMax& a, const AABBMinMax& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (a.m_Min[axis] > b.m_Max[axis] || b.m_Min[axis] > a.m_Max[axis])
            return false;
    }
    return true;
}

bool IntersectAABBMinMax(const AABBMinMax& a, const AABBMinMax& b, AABBMinMax& out)
{
    if (!AABBMinMaxOverlaps(a, b))
        return false;
    for (int axis = 0; axis < 3; ++axis)
    {
        out.m_Min[axis] = std::max(a.m_Min[axis], b.m_Min[axis]);
        out.m_Max[axis] = std::min(a.m_Max[axis], b.m_Max[axis]);
    }
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& s)
{
    const Vector3f offset = s.m_Center - box.m_Center;
    const float sum = SqrExcess(offset.x, box.m_Extent.x) + SqrExcess(offset.y, box.m_Extent.y) +
                      SqrExcess(offset.z, box.m_Extent.z);
    return sum < s.m_Radius * s.m_Radius;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, int scaleKind,
                                    const Sphere& worldSphere)
{
    const Vector3f columns[3] = {localToWorld.GetAxisX(), localToWorld.GetAxisY(), localToWorld.GetAxisZ()};
    const float radius = worldSphere.m_Radius;
    if ((scaleKind & 2) == 0)
    {
        const float s = scaleKind == 0 ? 1.0f : 1.0f / Magnitude(columns[0]);
        const Vector3f d = worldSphere.m_Center - localToWorld.GetPosition();
        const Vector3f localCenter(Dot(columns[0], d) * s * s, Dot(columns[1], d) * s * s, Dot(columns[2], d) * s * s);
        return IntersectAABBSphere(localBox, Sphere(localCenter, radius * s));
    }

    const Vector3f w = localToWorld.MultiplyPoint3(localBox.m_Center);
    const Vector3f d = worldSphere.m_Center - w;
    if (radius * radius > SqrMagnitude(d))
        return true;

    float lengths[3];
    Vector3f axes[3];
    for (int k = 0; k < 3; ++k)
    {
        lengths[k] = Magnitude(columns[k]);
        axes[k] = lengths[k] > 0.0f ? columns[k] / lengths[k] : columns[k];
    }
    const float skew = std::max(std::max(0.0f, std::fabs(Dot(axes[0], axes[1]))),
                                std::max(std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[0], axes[2]))));
    if (skew <= 1e-4f)
    {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            const float e = std::max(0.0f, std::fabs(Dot(axes[k], d)) - std::fabs(lengths[k] * localBox.m_Extent[k]));
            sum += e * e;
        }
        return radius * radius > sum;
    }

    // Skewed axes: separate only along the three face normals (the rows of the inverse axis matrix).
    Matrix4x4f axisMatrix;
    axisMatrix.SetAxes(axes[0], axes[1], axes[2]);
    Matrix4x4f inverse;
    axisMatrix.InvertAffine(inverse);
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        Vector3f n(inverse.Get(k, 0), inverse.Get(k, 1), inverse.Get(k, 2));
        const float length = Magnitude(n);
        n = length > 1e-5f ? n / length : Vector3f::zero;
        const float e = std::max(0.0f, std::fabs(Dot(n, d)) - std::fabs(Dot(columns[k] * localBox.m_Extent[k], n)));
        largest = std::max(largest, e);
    }
    return radius > largest;
}

bool IntersectCapsuleCapsule(const Capsule& a, const Capsule& b)
{
    const Vector3f u = a.m_End - a.m_Start;
    const Vector3f v = b.m_End - b.m_Start;
    const Vector3f w = a.m_Start - b.m_Start;
    const float A = Dot(u, u), B = Dot(u, v), C = Dot(v, v), D = Dot(u, w), E = Dot(v, w);
    const float den = A * C - B * B;
    float s = 0.0f, t = 0.0f;

    enum Step { kDone, kFarEnd, kNearEnd };
    Step step = kDone;
    const float sN = B * E - C * D;
    if (den > 1e-5f && sN > 0.0f)
    {
        if (sN >= den)
        {
            s = 1.0f;
            const float tN = E + B;
            if (tN <= 0.0f)
                step = kNearEnd;
            else if (tN >= C)
                step = kFarEnd;
            else
                t = tN / C;
        }
        else
        {
            const float tN = A * E - B * D;
            if (tN <= 0.0f)
                step = kNearEnd;
            else if (tN >= den)
                step = kFarEnd;
            else
            {
                s = sN / den;
                t = tN / den;
            }
        }
    }
    else
    {
        s = 0.0f;
        if (E <= 0.0f)
            step = kNearEnd;
        else if (E >= C)
            step = kFarEnd;
        else
            t = E / C;
    }
    if (step == kFarEnd)
    {
        t = 1.0f;
        const float n = B - D;
        s = n <= 0.0f ? 0.0f : (A <= n ? 1.0f : n / A);
    }
    else if (step == kNearEnd)
    {
        t = 0.0f;
        const float n = -D;
        s = n <= 0.0f ? 0.0f : (A <= n ? 1.0f : n / A);
    }
    const Vector3f pa = a.m_Start * (1.0f - s) + a.m_End * s;
    const Vector3f pb = b.m_Start * (1.0f - t) + b.m_End * t;
    const float r = a.m_Radius + b.m_Radius;
    return r * r >= SqrMagnitude(pa - pb);
}

bool IntersectCapsuleSphere(const Capsule& c, const Sphere& s)
{
    const Vector3f u = c.m_End - c.m_Start;
    const float L = Dot(u, u);
    float t = 0.0f;
    if (L >= 1e-5f)
        t = std::clamp(Dot(s.m_Center - c.m_Start, u) / L, 0.0f, 1.0f);
    const Vector3f closest = c.m_Start * (1.0f - t) + c.m_End * t;
    const float r = c.m_Radius + s.m_Radius;
    return r * r >= SqrMagnitude(s.m_Center - closest);
}

bool IntersectTriangleSphere(const Sphere& s, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
{
    const float r2 = s.m_Radius * s.m_Radius;
    if (r2 >= SqrMagnitude(s.m_Center - p1) || r2 >= SqrMagnitude(s.m_Center - p2) ||
        r2 >= SqrMagnitude(s.m_Center - p0))
        return true;
    return r2 >= std::fabs(SqrDistancePointTriangle(s.m_Center, p0, p1, p2));
}

bool TrianglesIntersect(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& q0,
                        const Vector3f& q1, const Vector3f& q2, Vector3f* segmentStart, Vector3f* segmentEnd,
                        bool* coplanar)
{
    int coplanarFlag = 0;
    Vector3f start, end;
    const bool hit = IntersectTriangleTriangle(p0, p1, p2, q0, q1, q2, coplanarFlag, start, end);
    if (coplanar != nullptr)
        *coplanar = coplanarFlag != 0;
    if (hit && coplanarFlag == 0)
    {
        if (segmentStart != nullptr)
            *segmentStart = start;
        if (segmentEnd != nullptr)
            *segmentEnd = end;
    }
    return hit;
}

bool AABBIntersectsFrustum(const AABB& box, const Plane planes[6])
{
    for (int i = 0; i < 6; ++i)
    {
        if (IsAABBBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IsAABBBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool AABBIntersectsPlanesMask(const AABB& box, const Plane* planes, uint32_t mask)
{
    // The bit value is 64-bit so that a mask with bit 31 set ends the walk instead of shifting past 32 bits.
    for (uint64_t bit = 1; bit <= mask; bit <<= 1, ++planes)
    {
        if ((mask & bit) != 0 && IsAABBBehindPlane(box, *planes))
            return false;
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    if (count <= 0)
        return true;
    if (count == 6)
        return AABBIntersectsPlanesMask(box, planes, 63u);
    // A 32-bit mask holds at most 32 planes; building it with a shift of 32 or more is undefined.
    if (count >= 32)
        return AABBIntersectsPlanes(box, planes, count);
    return AABBIntersectsPlanesMask(box, planes, (1u << count) - 1u);
}

int PackPlanesSoA(const Plane* planes, int count, PlanesSoA* out)
{
    if (count <= 0)
        return 0;
    const int n = count - 1;
    for (int k = 0; k <= n / 4; ++k)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const Plane& p = planes[std::min(4 * k + lane, n)];
            out[k].m_X[lane] = p.m_Normal.x;
            out[k].m_Y[lane] = p.m_Normal.y;
            out[k].m_Z[lane] = p.m_Normal.z;
            out[k].m_D[lane] = p.m_Distance;
        }
    }
    return 4 * (n / 4) + 4;
}

bool AABBIntersectsPlanesSoA(const AABB& box, const PlanesSoA* blocks, int count)
{
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    const __m128 zero = _mm_setzero_ps();
    for (int i = 0; i < count; i += 4, ++blocks)
    {
        const __m128 nx = _mm_load_ps(blocks->m_X), ny = _mm_load_ps(blocks->m_Y), nz = _mm_load_ps(blocks->m_Z);
        const __m128 d = _mm_load_ps(blocks->m_D);
        // Same sums as the scalar rule: (|nx|ex + |ny|ey + |nz|ez) + ((nx cx + ny cy + nz cz) + d).
        const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_and_ps(nx, signMask), ex),
                                                    _mm_mul_ps(_mm_and_ps(ny, signMask), ey)),
                                         _mm_mul_ps(_mm_and_ps(nz, signMask), ez));
        const __m128 distance = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz)), d);
        // Ordered compare: a NaN lane never rejects.
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(radius, distance), zero)) != 0)
            return false;
    }
    return true;
}

bool SphereIntersectsPlanesSoA(const Sphere& s, const PlanesSoA* blocks, int count)
{
    const __m128 cx = _mm_set1_ps(s.m_Center.x), cy = _mm_set1_ps(s.m_Center.y), cz = _mm_set1_ps(s.m_Center.z);
    const __m128 negRadius = _mm_set1_ps(-s.m_Radius);
    for (int i = 0; i < count; i += 4, ++blocks)
    {
        const __m128 distance = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(blocks->m_X), cx), _mm_mul_ps(_mm_load_ps(blocks->m_Y), cy)),
                       _mm_mul_ps(_mm_load_ps(blocks->m_Z), cz)),
            _mm_load_ps(blocks->m_D));
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, negRadius)) != 0)
            return false;
    }
    return true;
}

bool IntersectRayPlane(const Ray& r, const Plane& p, float* t)
{
    const float denom = Dot(r.m_Direction, p.m_Normal);
    if (std::fabs(denom) <= 1e-6f)
        return false;
    *t = (-Dot(p.m_Normal, r.m_Origin) - p.m_Distance) / denom;
    return *t > 0.0f;
}

bool IntersectRayPlaneFrontFacing(const Ray& r, const Plane& p, float* t)
{
    const float denom = Dot(r.m_Direction, p.m_Normal);
    if (denom > 0.0f || std::fabs(denom) <= 1e-6f)
        return false;
    return IntersectRayPlane(r, p, t);
}

float IntersectRayPlanesNearest(const Ray& r, const Plane* planes, int count, int* index)
{
    *index = -1;
    if (count <= 0)
        return -1.0f;
    float best = kInfinity;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        const float denom = Dot(r.m_Direction, n);
        if (denom > 0.0f || std::fabs(denom) <= 1e-6f)
            continue;
        const float t = (-Dot(n, r.m_Origin) - planes[i].m_Distance) / denom;
        if (t > 0.0f && t < best)
        {
            best = t;
            *index = i;
        }
    }
    return *index != -1 ? best : -1.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& p, Vector3f* out)
{
    const Vector3f ab = b - a;
    const float m = Dot(ab, p.m_Normal);
    if (std::fabs(m) <= 1e-6f)
        return false;
    const float t = (-Dot(p.m_Normal, a) - p.m_Distance) / m;
    if (t < 0.0f || t > 1.0f)
        return false;
    *out = a + ab * t;
    return true;
}

bool IntersectSegmentLine2D(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, Vector2f* out)
{
    const Vector2f r = b - a;
    const Vector2f s = d - c;
    const float denom = r.x * s.y - r.y * s.x;
    if (std::fabs(denom) <= 1e-6f)
        return false;
    const float t = ((c.x - a.x) * s.y - (c.y - a.y) * s.x) / denom;
    if (t < -1e-5f || t > 1.0f + 1e-5f)
        return false;
    *out = a + r * t;
    return true;
}

float SmallestDepthBehindPlanes(const Vector3f& p, const Plane* planes, int count)
{
    float m = -kInfinity;
    for (int i = 0; i < count; ++i)
    {
        const float v = planes[i].GetDistanceToPoint(p);
        if (v < 0.0f)
            m = std::max(m, v);
    }
    return m == -kInfinity ? 0.0f : -m;
}

float ClampedRatio(float a, float b)
{
    if (a <= 0.0f)
        return 0.0f;
    if (a >= b)
        return 1.0f;
    return a / b;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6])
{
    auto row = [&](int i) { return Vector4f(m[i], m[4 + i], m[8 + i], m[12 + i]); };
    const Vector4f r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4f values[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
    {
        const Vector4f& v = values[i];
        const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        out[i] = Plane(v.x * inv, v.y * inv, v.z * inv, v.w * inv);
    }
}
