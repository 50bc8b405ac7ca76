// Screen bounds of light volumes by homogeneous clipping.
#include "Runtime/Geometry/ProjectedLightBounds.h"

#include "Runtime/Math/Vector4.h"

namespace
{
// One clip pass keeps the vertices with value(v) >= 0 and adds a crossing per sign change, so a polygon of n
// vertices yields at most 2n: each pass gets room for twice its input, even for non-convex polygons.
template <class Value>
int ClipPass(const Vector4f* in, const int* inCounts, int polygonCount, Vector4f* out, int* outCounts, Value value)
{
    int read = 0, written = 0;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int n = inCounts[p];
        const Vector4f* poly = in + read;
        int emitted = 0;
        for (int i = 0; i < n; ++i)
        {
            const Vector4f& cur = poly[i];
            const Vector4f& next = poly[(i + 1) % n];
            const float vc = value(cur), vn = value(next);
            if (vc >= 0.0f)
                out[written + emitted++] = cur;
            if (vc * vn < 0.0f)
            {
                const float t = vc / (vc - vn);
                out[written + emitted++] = cur + (next - cur) * t;
            }
        }
        outCounts[p] = emitted;
        read += n;
        written += emitted;
    }
    return written;
}

inline void Extend(float v, float& minimum, float& maximum)
{
    if (v < minimum)
        minimum = v;
    if (v > maximum)
        maximum = v;
}
} // namespace

void CalculateProjectedPolygonBounds(const Vector3f* vertices, const uint8_t* polygonVertexCounts, uint8_t polygonCount,
                                     const Matrix4x4f& viewProjection, AABBMinMax& inOutBounds)
{
    int total = 0;
    for (int p = 0; p < polygonCount; ++p)
        total += polygonVertexCounts[p];
    if (polygonCount <= kProjectedBoundsMaxPolygons && total <= kProjectedBoundsMaxVertices)
    {
        Vector4f projected[kProjectedBoundsMaxVertices];
        Vector4f afterW[kProjectedBoundsMaxVertices * 2];
        Vector4f afterNear[kProjectedBoundsMaxVertices * 4];
        int counts[kProjectedBoundsMaxPolygons], countsW[kProjectedBoundsMaxPolygons];
        int countsNear[kProjectedBoundsMaxPolygons];
        const float* m = viewProjection.m_Data;
        for (int i = 0; i < total; ++i)
        {
            const Vector3f& v = vertices[i];
            projected[i] = Vector4f(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                                    m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14],
                                    m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15]);
        }
        for (int p = 0; p < polygonCount; ++p)
            counts[p] = polygonVertexCounts[p];
        ClipPass(projected, counts, polygonCount, afterW, countsW, [](const Vector4f& v) { return v.w; });
        const int survivors = ClipPass(afterW, countsW, polygonCount, afterNear, countsNear,
                                       [](const Vector4f& v) { return v.z + v.w; });
        for (int i = 0; i < survivors; ++i)
        {
            const Vector4f& v = afterNear[i];
            const float inv = 1.0f / v.w;
            Extend(v.x * inv, inOutBounds.m_Min.x, inOutBounds.m_Max.x);
            Extend(v.y * inv, inOutBounds.m_Min.y, inOutBounds.m_Max.y);
            Extend(v.z * inv, inOutBounds.m_Min.z, inOutBounds.m_Max.z);
        }
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        if (inOutBounds.m_Min[axis] < -1.0f)
            inOutBounds.m_Min[axis] = -1.0f;
        if (inOutBounds.m_Max[axis] > 1.0f)
            inOutBounds.m_Max[axis] = 1.0f;
    }
}

void GetSpotLightPyramid(float range, float cotangentHalfAngle, const Matrix4x4f& lightToWorld, SpotLightPyramid& out)
{
    const float s = range / cotangentHalfAngle;
    static const float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    out.m_Points[0] = lightToWorld.GetPosition();
    for (int k = 0; k < 4; ++k)
        out.m_Points[k + 1] = lightToWorld.MultiplyPoint3(Vector3f(kSigns[k][0] * s, kSigns[k][1] * s, range));
}
