// Shadow caster volume: frustum clipped to a box, closed with cap polygons plane by plane.
#include "Runtime/Geometry/ShadowCasterVolume.h"

#include <cmath>

#include "Runtime/Geometry/Intersection.h"

namespace
{
const int kMaxVertices = 256;
const int kMaxPolygons = 128;
const float kParallelEpsilon = 1e-10f;
const float kUnbounded = 1e30f;

struct PolygonList
{
    Vector3f m_Vertices[kMaxVertices];
    uint8_t m_Counts[kMaxPolygons];
    int m_VertexCount = 0;
    int m_PolygonCount = 0;
};

// The exit distance of the ray v + t·d, t in [0, 1e30], from the box; false when the ray misses it.
bool RayExitFromBox(const Vector3f& v, const Vector3f& d, const AABBMinMax& box, float& exit)
{
    float tmin = 0.0f, tmax = kUnbounded;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(d[axis]) <= kParallelEpsilon)
        {
            if (v[axis] < box.m_Min[axis] || v[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        const float inv = 1.0f / d[axis];
        float t1 = (box.m_Min[axis] - v[axis]) * inv;
        float t2 = (box.m_Max[axis] - v[axis]) * inv;
        if (t1 > t2)
        {
            const float swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (t1 > tmin)
            tmin = t1;
        if (t2 < tmax)
            tmax = t2;
        if (tmin > tmax || tmax < 0.0f)
            return false;
    }
    exit = tmax;
    return true;
}
} // namespace

bool ClipPolygonByPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* out,
                        uint8_t& capCount, Vector3f* cap)
{
    outCount = 0;
    if (count <= 2)
        return false;
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& cur = vertices[i];
        const Vector3f& next = vertices[(i + 1) % count];
        const bool curBehind = plane.GetDistanceToPoint(cur) < 0.0f;
        const bool nextBehind = plane.GetDistanceToPoint(next) < 0.0f;
        Vector3f crossing;
        if (curBehind != nextBehind && IntersectSegmentPlane(cur, next, plane, &crossing))
        {
            out[written++] = crossing;
            cap[capCount++] = crossing;
        }
        if (!nextBehind)
            out[written++] = next;
    }
    outCount = static_cast<uint8_t>(written);
    return written != 0;
}

bool CalculateShadowCasterVolume(const FrustumCorners& corners, const Vector3f& direction, const AABBMinMax& bounds,
                                 dynamic_array<Vector3f>& out)
{
    static const int kQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    const Plane planes[6] = {
        Plane(0, 1, 0, -bounds.m_Min.y), Plane(0, -1, 0, bounds.m_Max.y), Plane(1, 0, 0, -bounds.m_Min.x),
        Plane(-1, 0, 0, bounds.m_Max.x), Plane(0, 0, 1, -bounds.m_Min.z), Plane(0, 0, -1, bounds.m_Max.z)};

    PolygonList lists[2];
    Vector3f capPoints[kMaxVertices];
    PolygonList* current = &lists[0];
    PolygonList* next = &lists[1];
    for (const int* quad : kQuads)
    {
        for (int k = 0; k < 4; ++k)
            current->m_Vertices[current->m_VertexCount++] = corners[quad[k]];
        current->m_Counts[current->m_PolygonCount++] = 4;
    }
    int vertexTotal = 0;
    for (int p = 0; p < 6; ++p)
    {
        next->m_VertexCount = 0;
        next->m_PolygonCount = 0;
        uint8_t capCount = 0;
        int read = 0;
        for (int poly = 0; poly < current->m_PolygonCount; ++poly)
        {
            const uint8_t count = current->m_Counts[poly];
            // A clip at most doubles a polygon; the buffers are far larger than six quads and caps need, but the
            // check keeps a broken input from writing past them.
            if (next->m_VertexCount + 2 * count > kMaxVertices || capCount + count > 255 ||
                next->m_PolygonCount + 2 > kMaxPolygons || 2 * count > 255)
                return false;
            uint8_t outCount = 0;
            if (ClipPolygonByPlane(count, current->m_Vertices + read, planes[p], outCount,
                                   next->m_Vertices + next->m_VertexCount, capCount, capPoints))
            {
                next->m_VertexCount += outCount;
                next->m_Counts[next->m_PolygonCount++] = outCount;
            }
            read += count;
        }
        if (next->m_PolygonCount == 0)
            return false;
        if (p < 5 && capCount != 0)
        {
            if (next->m_VertexCount + capCount > kMaxVertices)
                return false;
            for (int i = 0; i < capCount; ++i)
                next->m_Vertices[next->m_VertexCount++] = capPoints[i];
            next->m_Counts[next->m_PolygonCount++] = capCount;
        }
        vertexTotal += next->m_VertexCount;
        PolygonList* swap = current;
        current = next;
        next = swap;
    }

    out.reserve(out.size() + 2 * vertexTotal);
    const Vector3f d = -direction;
    for (int i = 0; i < current->m_VertexCount; ++i)
    {
        const Vector3f& v = current->m_Vertices[i];
        out.push_back(v);
        float exit;
        if (RayExitFromBox(v, d, bounds, exit))
            out.push_back(v + d * exit);
    }
    return true;
}
