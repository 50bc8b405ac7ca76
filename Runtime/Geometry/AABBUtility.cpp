// Axis-aligned box operations.
#include "Runtime/Geometry/AABBUtility.h"

#include <cmath>
#include <limits>

#include "Runtime/Math/Matrix3x3.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// A NaN value never replaces the running bound.
inline void GrowMinMax(const Vector3f& v, Vector3f& minimum, Vector3f& maximum)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (v[axis] < minimum[axis])
            minimum[axis] = v[axis];
        if (v[axis] > maximum[axis])
            maximum[axis] = v[axis];
    }
}

inline void SetFromMinMax(const Vector3f& minimum, const Vector3f& maximum, AABB& out)
{
    out.m_Center = (minimum + maximum) * 0.5f;
    out.m_Extent = (maximum - minimum) * 0.5f;
}

// Extents row r = |Rr0·ex| + |Rr1·ey| + |Rr2·ez| for a column-major 3x3 read through get(row, column).
template <class Get>
inline Vector3f AbsTransformExtents(Get get, const Vector3f& e)
{
    Vector3f out;
    for (int r = 0; r < 3; ++r)
        out[r] = std::fabs(get(r, 0) * e.x) + std::fabs(get(r, 1) * e.y) + std::fabs(get(r, 2) * e.z);
    return out;
}
} // namespace

void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    const Vector3f minimum = box.m_Center - box.m_Extent;
    const Vector3f maximum = box.m_Center + box.m_Extent;
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f((i & 1) ? maximum.x : minimum.x, (i & 2) ? maximum.y : minimum.y,
                          (i & 4) ? maximum.z : minimum.z);
}

void GetAABBMinMaxCorners(const AABBMinMax& box, Vector3f out[8])
{
    const Vector3f& a = box.m_Min;
    const Vector3f& b = box.m_Max;
    out[0] = Vector3f(a.x, a.y, a.z);
    out[1] = Vector3f(b.x, a.y, a.z);
    out[2] = Vector3f(b.x, b.y, a.z);
    out[3] = Vector3f(a.x, b.y, a.z);
    out[4] = Vector3f(a.x, a.y, b.z);
    out[5] = Vector3f(b.x, a.y, b.z);
    out[6] = Vector3f(b.x, b.y, b.z);
    out[7] = Vector3f(a.x, b.y, b.z);
}

bool AABBContainsPoint(const AABB& box, const Vector3f& p)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (p[axis] < box.m_Center[axis] - box.m_Extent[axis])
            return false;
        if (p[axis] > box.m_Extent[axis] + box.m_Center[axis])
            return false;
    }
    return true;
}

bool AABBMinMaxContainsPoint(const AABBMinMax& box, const Vector3f& p)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (box.m_Min[axis] > p[axis] || p[axis] > box.m_Max[axis])
            return false;
    }
    return true;
}

void AABBMinMaxEncapsulate(AABBMinMax& box, const Vector3f& p)
{
    GrowMinMax(p, box.m_Min, box.m_Max);
}

bool IsAABBInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (innerMax[axis] > outerMax[axis] || outerMin[axis] > innerMin[axis])
            return false;
    }
    return true;
}

void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f offset = p - box.m_Center;
    float d = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float e = box.m_Extent[axis];
        if (offset[axis] < -e)
        {
            const float delta = offset[axis] + e;
            d += delta * delta;
            offset[axis] = -e;
        }
        else if (offset[axis] > e)
        {
            const float delta = offset[axis] - e;
            d += delta * delta;
            offset[axis] = e;
        }
    }
    if (d == 0.0f)
    {
        outPoint = p;
        outSqrDistance = 0.0f;
        return;
    }
    outPoint = box.m_Center + offset;
    outSqrDistance = d;
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    float e[3];
    for (int axis = 0; axis < 3; ++axis)
        e[axis] = std::fmax(std::fabs(p[axis] - box.m_Center[axis]), box.m_Extent[axis]) - box.m_Extent[axis];
    return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
}

void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    for (const Vector3f& corner : corners)
        GrowMinMax(m.MultiplyPoint3(corner), minimum, maximum);
    SetFromMinMax(minimum, maximum, out);
}

void TransformAABBMinMax(const AABBMinMax& box, const Matrix4x4f& m, AABBMinMax& out)
{
    Vector3f corners[8];
    GetAABBMinMaxCorners(box, corners);
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    for (const Vector3f& corner : corners)
        GrowMinMax(m.MultiplyPoint3(corner), minimum, maximum);
    out.m_Min = minimum;
    out.m_Max = maximum;
}

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3 r;
    QuaternionToMatrix3x3(rotation, r);
    const Vector3f extent = AbsTransformExtents([&](int row, int col) { return r.Get(row, col); }, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center) + position;
    out.m_Extent = extent;
}

void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                                            AABB& out)
{
    Matrix3x3 r;
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    const Vector3f extent = AbsTransformExtents([&](int row, int col) { return r.Get(row, col); }, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = extent;
}

AABB CalculateAABBOfPoints(const Matrix4x4f& m, const Vector3f* points, int count)
{
    if (points == nullptr || count <= 0)
        return GetZeroAABB();
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    if (m.IsIdentity(1e-5f))
    {
        for (int i = 0; i < count; ++i)
            GrowMinMax(points[i], minimum, maximum);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            GrowMinMax(m.MultiplyPoint3(points[i]), minimum, maximum);
    }
    AABB out;
    SetFromMinMax(minimum, maximum, out);
    return out;
}

// position + size is formed in 64 bits so that boxes near the int32 limits compare without overflow; the
// corners wrap like the 32-bit lanes they are stored in.
void GetBoundsIntCorners(const BoundsInt& box, Int4 out[8])
{
    for (int i = 0; i < 8; ++i)
    {
        int32_t v[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const uint32_t base = static_cast<uint32_t>(box.m_Position[axis]);
            const uint32_t add = (i & (1 << axis)) ? static_cast<uint32_t>(box.m_Size[axis]) : 0u;
            v[axis] = static_cast<int32_t>(base + add);
        }
        out[i] = Int4{v[0], v[1], v[2], 0};
    }
}

bool BoundsIntContainsPoint(const BoundsInt& box, const Int4& p)
{
    const int32_t point[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const int64_t minimum = box.m_Position[axis];
        const int64_t maximum = minimum + box.m_Size[axis];
        if (point[axis] < minimum || point[axis] > maximum)
            return false;
    }
    return true;
}

bool BoundsIntIsInside(const BoundsInt& inner, const BoundsInt& outer)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const int64_t innerMin = inner.m_Position[axis];
        const int64_t outerMin = outer.m_Position[axis];
        if (outerMin > innerMin)
            return false;
        if (innerMin + inner.m_Size[axis] > outerMin + outer.m_Size[axis])
            return false;
    }
    return true;
}

bool CalculateRendererLocalSpaceAABB(const AABB& localBounds, const Matrix4x4f& worldToLocal,
                                     const Matrix4x4f& rendererWorld, AABB& out)
{
    // A NaN extent counts as non-zero.
    if (localBounds.m_Extent.x == 0.0f && localBounds.m_Extent.y == 0.0f && localBounds.m_Extent.z == 0.0f)
    {
        out = GetZeroAABB();
        return false;
    }
    Matrix4x4f m;
    MultiplyMatrices4x4(worldToLocal, rendererWorld, m);
    TransformAABB(localBounds, m, out);
    return true;
}

void CalculateTransformedAABBCorners(const AABB& localBounds, const Matrix4x4f& localToWorld, Vector3f out[8])
{
    GetAABBCorners(localBounds, out);
    for (int i = 0; i < 8; ++i)
        out[i] = localToWorld.MultiplyPoint3(out[i]);
}
