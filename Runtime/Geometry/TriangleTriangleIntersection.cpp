// Triangle-triangle intersection by interval overlap on the intersection line of the two planes.
#include "Runtime/Geometry/TriangleTriangleIntersection.h"

#include <cmath>
#include <utility>

namespace
{
const float kPlaneEpsilon = 1e-6f;

struct Interval
{
    float m_Start = 0.0f, m_End = 0.0f;
    Vector3f m_StartPoint = Vector3f::zero, m_EndPoint = Vector3f::zero;
};

// The lone vertex v0 (projection p0, distance d0) and the crossings of its two edges with the other plane.
void EdgeCrossings(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, float p0, float p1, float p2, float d0,
                   float d1, float d2, Interval& out)
{
    float t = d0 / (d0 - d1);
    out.m_Start = p0 + (p1 - p0) * t;
    out.m_StartPoint = (v1 - v0) * t + v0;
    t = d0 / (d0 - d2);
    out.m_End = p0 + (p2 - p0) * t;
    out.m_EndPoint = v0 + (v2 - v0) * t;
}

// Returns true when all three distances are zero (the triangles are coplanar); out is then untouched.
bool ComputeInterval(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, float p0, float p1, float p2,
                     float d0, float d1, float d2, float d0d1, float d0d2, Interval& out)
{
    if (d0d1 > 0.0f)
        EdgeCrossings(v2, v0, v1, p2, p0, p1, d2, d0, d1, out);
    else if (d0d2 > 0.0f)
        EdgeCrossings(v1, v0, v2, p1, p0, p2, d1, d0, d2, out);
    else if (d1 * d2 > 0.0f || d0 != 0.0f)
        EdgeCrossings(v0, v1, v2, p0, p1, p2, d0, d1, d2, out);
    else if (d1 != 0.0f)
        EdgeCrossings(v1, v0, v2, p1, p0, p2, d1, d0, d2, out);
    else if (d2 != 0.0f)
        EdgeCrossings(v2, v0, v1, p2, p0, p1, d2, d0, d1, out);
    else
        return true;
    return false;
}

struct Projected
{
    float x, y;
};

// Segment v0-v1 (direction a) against segment u0-u1; a proper crossing or touching counts.
bool EdgeEdgeTest(const Projected& v0, float ax, float ay, const Projected& u0, const Projected& u1)
{
    const float bx = u0.x - u1.x, by = u0.y - u1.y;
    const float cx = v0.x - u0.x, cy = v0.y - u0.y;
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f))
    {
        const float e = ax * cy - ay * cx;
        if (f > 0.0f)
            return e >= 0.0f && e <= f;
        return e <= 0.0f && e >= f;
    }
    return false;
}

bool EdgeAgainstTriangleEdges(const Projected& v0, const Projected& v1, const Projected u[3])
{
    const float ax = v1.x - v0.x, ay = v1.y - v0.y;
    return EdgeEdgeTest(v0, ax, ay, u[0], u[1]) || EdgeEdgeTest(v0, ax, ay, u[1], u[2]) ||
           EdgeEdgeTest(v0, ax, ay, u[2], u[0]);
}

bool PointInTriangle(const Projected& p, const Projected u[3])
{
    float d[3];
    for (int i = 0; i < 3; ++i)
    {
        const Projected& a = u[i];
        const Projected& b = u[(i + 1) % 3];
        const float ea = b.y - a.y;
        const float eb = -(b.x - a.x);
        const float ec = -ea * a.x - eb * a.y;
        d[i] = ea * p.x + eb * p.y + ec;
    }
    return d[0] * d[1] > 0.0f && d[0] * d[2] > 0.0f;
}

bool CoplanarTriangles(const Vector3f& n, const Vector3f v[3], const Vector3f u[3])
{
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int i0, i1;
    if (ax > ay)
    {
        if (ax > az) { i0 = 1; i1 = 2; }
        else { i0 = 0; i1 = 1; }
    }
    else
    {
        if (az > ay) { i0 = 0; i1 = 1; }
        else { i0 = 0; i1 = 2; }
    }
    Projected pv[3], pu[3];
    for (int i = 0; i < 3; ++i)
    {
        pv[i] = Projected{v[i][i0], v[i][i1]};
        pu[i] = Projected{u[i][i0], u[i][i1]};
    }
    for (int i = 0; i < 3; ++i)
    {
        if (EdgeAgainstTriangleEdges(pv[i], pv[(i + 1) % 3], pu))
            return true;
    }
    return PointInTriangle(pv[0], pu) || PointInTriangle(pu[0], pv);
}

inline float SnapToPlane(float d) { return std::fabs(d) < kPlaneEpsilon ? 0.0f : d; }
} // namespace

bool IntersectTriangleTriangle(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, const Vector3f& u0,
                               const Vector3f& u1, const Vector3f& u2, int& coplanar, Vector3f& segmentStart,
                               Vector3f& segmentEnd)
{
    coplanar = 0;
    const Vector3f n1 = Cross(v1 - v0, v2 - v0);
    const float d1 = -Dot(n1, v0);
    const float du0 = SnapToPlane(Dot(n1, u0) + d1);
    const float du1 = SnapToPlane(Dot(n1, u1) + d1);
    const float du2 = SnapToPlane(Dot(n1, u2) + d1);
    const float du0du1 = du0 * du1, du0du2 = du0 * du2;
    if (du0du1 > 0.0f && du0du2 > 0.0f)
        return false;

    const Vector3f n2 = Cross(u1 - u0, u2 - u0);
    const float d2 = -Dot(n2, u0);
    const float dv0 = SnapToPlane(Dot(n2, v0) + d2);
    const float dv1 = SnapToPlane(Dot(n2, v1) + d2);
    const float dv2 = SnapToPlane(Dot(n2, v2) + d2);
    const float dv0dv1 = dv0 * dv1, dv0dv2 = dv0 * dv2;
    if (dv0dv1 > 0.0f && dv0dv2 > 0.0f)
        return false;

    const Vector3f d = Cross(n1, n2);
    int index = 0;
    float largest = std::fabs(d.x);
    if (std::fabs(d.y) > largest)
    {
        largest = std::fabs(d.y);
        index = 1;
    }
    if (std::fabs(d.z) > largest)
        index = 2;

    Interval a, b;
    if (ComputeInterval(v0, v1, v2, v0[index], v1[index], v2[index], dv0, dv1, dv2, dv0dv1, dv0dv2, a))
    {
        coplanar = 1;
        const Vector3f v[3] = {v0, v1, v2};
        const Vector3f u[3] = {u0, u1, u2};
        return CoplanarTriangles(n1, v, u);
    }
    // All-zero distances leave the second interval [0, 0] with both points at the origin.
    ComputeInterval(u0, u1, u2, u0[index], u1[index], u2[index], du0, du1, du2, du0du1, du0du2, b);

    bool aSwapped = false, bSwapped = false;
    if (a.m_Start > a.m_End)
    {
        std::swap(a.m_Start, a.m_End);
        aSwapped = true;
    }
    if (b.m_Start > b.m_End)
    {
        std::swap(b.m_Start, b.m_End);
        bSwapped = true;
    }
    if (a.m_End < b.m_Start || b.m_End < a.m_Start)
        return false;

    // Points belonging to each sorted interval end.
    const Vector3f& aLow = aSwapped ? a.m_EndPoint : a.m_StartPoint;
    const Vector3f& aHigh = aSwapped ? a.m_StartPoint : a.m_EndPoint;
    const Vector3f& bLow = bSwapped ? b.m_EndPoint : b.m_StartPoint;
    const Vector3f& bHigh = bSwapped ? b.m_StartPoint : b.m_EndPoint;
    if (b.m_Start < a.m_Start)
    {
        segmentStart = aLow;
        segmentEnd = b.m_End < a.m_End ? bHigh : aHigh;
    }
    else
    {
        segmentStart = bLow;
        segmentEnd = b.m_End > a.m_End ? aHigh : bHigh;
    }
    return true;
}
