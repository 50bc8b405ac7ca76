// Tangent frame generation.
#include "Runtime/Geometry/TangentFrames.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/VectorHelpers.h"

namespace
{
struct Vector3d
{
    double x, y, z;

    Vector3d operator+(const Vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3d operator-(const Vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
};

const double kDoubleEpsilon = 1e-10;

inline Vector3d ToDouble(const Vector3f& v) { return {v.x, v.y, v.z}; }
inline double Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const Vector3d& v) { return std::sqrt(Dot(v, v)); }
inline Vector3d DivideByLength(const Vector3d& v, double length)
{
    return length > kDoubleEpsilon ? v * (1.0 / length) : Vector3d{0, 0, 0};
}
inline Vector3d NormalizeDouble(const Vector3d& v) { return DivideByLength(v, Length(v)); }
inline Vector3d CrossDouble(const Vector3d& a, const Vector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vector3f NormalizeGuarded(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kVectorEpsilon ? v / length : Vector3f::zero;
}
} // namespace

void ComputeTriangleTangentWeights(const Vector3f positions[3], const Vector2f uvs[3], TangentAccumulator out[3])
{
    const double s1 = static_cast<double>(uvs[1].x) - uvs[0].x, t1 = static_cast<double>(uvs[1].y) - uvs[0].y;
    const double s2 = static_cast<double>(uvs[2].x) - uvs[0].x, t2 = static_cast<double>(uvs[2].y) - uvs[0].y;
    const double det = s1 * t2 - s2 * t1;
    Vector3d tangent{0, 0, 0}, binormal{0, 0, 0};
    if (std::fabs(det) >= 1e-8)
    {
        const Vector3d e1 = ToDouble(positions[1] - positions[0]);
        const Vector3d e2 = ToDouble(positions[2] - positions[0]);
        const double r = 1.0 / det;
        tangent = NormalizeDouble((e1 * t2 - e2 * t1) * r) * std::fabs(det);
        binormal = NormalizeDouble((e2 * s1 - e1 * s2) * r) * std::fabs(det);
    }
    static const int kOthers[3][2] = {{2, 1}, {0, 2}, {1, 0}};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3d p = ToDouble(positions[i]);
        const Vector3d a = NormalizeDouble(ToDouble(positions[kOthers[i][0]]) - p);
        const Vector3d b = NormalizeDouble(ToDouble(positions[kOthers[i][1]]) - p);
        const double angle = std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
        const Vector3d t = tangent * angle, bn = binormal * angle;
        out[i] = TangentAccumulator{t.x, t.y, t.z, bn.x, bn.y, bn.z};
    }
}

void OrthogonalizeTangent(const TangentAccumulator& sum, const Vector3f& normal, Vector4f& outTangent)
{
    const Vector3d n = ToDouble(normal);
    const Vector3d t{sum.m_TangentX, sum.m_TangentY, sum.m_TangentZ};
    const Vector3d b{sum.m_BinormalX, sum.m_BinormalY, sum.m_BinormalZ};
    const Vector3d tOrtho = t - n * Dot(n, t);
    const double o = Length(tOrtho);
    const Vector3d tHat = DivideByLength(tOrtho, o);
    const Vector3d bOrtho = b - n * Dot(n, b) - tHat * (Dot(tHat, b) * o);
    const double u = Length(bOrtho);

    Vector3f tangent, binormal;
    if (o > 1e-6 && u > 1e-6)
    {
        tangent = Vector3f(static_cast<float>(tHat.x), static_cast<float>(tHat.y), static_cast<float>(tHat.z));
        const Vector3d bHat = DivideByLength(bOrtho, u);
        binormal = Vector3f(static_cast<float>(bHat.x), static_cast<float>(bHat.y), static_cast<float>(bHat.z));
    }
    else
    {
        // The two axes least aligned with the normal, ties in the order x, y, z.
        const float weights[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
        int order[3] = {0, 1, 2};
        std::stable_sort(order, order + 3, [&](int l, int r) { return weights[l] < weights[r]; });
        static const Vector3f kAxes[3] = {Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis};
        const Vector3f& s1 = kAxes[order[0]];
        const Vector3f& s2 = kAxes[order[1]];
        const Vector3f tf = s1 - normal * ::Dot(normal, s1);
        tangent = NormalizeGuarded(tf);
        const Vector3f bf = s2 - normal * ::Dot(normal, s2) - tangent * ::Dot(tf, s2);
        binormal = NormalizeGuarded(bf);
    }
    const float handedness = ::Dot(Cross(normal, tangent), binormal) > 0.0f ? 1.0f : -1.0f;
    outTangent = Vector4f(tangent.x, tangent.y, tangent.z, handedness);
}

void ComputeTangentFrames(const Vector3f* positions, const Vector2f* uvs, const Vector3f* normals, Matrix3x3* out,
                          int vertexCount, const int32_t* triangles, int triangleCount)
{
    if (vertexCount <= 0)
        return;
    const size_t bytes = sizeof(Vector3f) * static_cast<size_t>(vertexCount);
    Vector3f* uDirections = static_cast<Vector3f*>(TOLVO_MALLOC(kMemTempAlloc, bytes));
    Vector3f* vDirections = static_cast<Vector3f*>(TOLVO_MALLOC(kMemTempAlloc, bytes));
    for (int i = 0; i < vertexCount; ++i)
        uDirections[i] = vDirections[i] = Vector3f::zero;

    for (int tri = 0; tri < triangleCount; ++tri)
    {
        const int32_t* index = triangles + 3 * tri;
        if (index[0] < 0 || index[0] >= vertexCount || index[1] < 0 || index[1] >= vertexCount || index[2] < 0 ||
            index[2] >= vertexCount)
            continue;
        const Vector2f& uv0 = uvs[index[0]];
        const float s1 = uvs[index[1]].x - uv0.x, t1 = uvs[index[1]].y - uv0.y;
        const float s2 = uvs[index[2]].x - uv0.x, t2 = uvs[index[2]].y - uv0.y;
        const float det = s1 * t2 - t1 * s2;
        if (std::fabs(det) < 1e-6f)
            continue;
        // Positions at texture coordinates (0, 0), (1, 0) and (0, 1) on the triangle's plane differ by these.
        const Vector3f e1 = positions[index[1]] - positions[index[0]];
        const Vector3f e2 = positions[index[2]] - positions[index[0]];
        const Vector3f uDirection = NormalizeGuarded((e1 * t2 - e2 * t1) / det);
        const Vector3f vDirection = NormalizeGuarded((e2 * s1 - e1 * s2) / det);
        for (int k = 0; k < 3; ++k)
        {
            uDirections[index[k]] += uDirection;
            vDirections[index[k]] += vDirection;
        }
    }

    for (int i = 0; i < vertexCount; ++i)
    {
        const Vector3f& n = normals[i];
        const Vector3f v = NormalizeRobustSimple(vDirections[i]);
        Vector3f u = uDirections[i];
        if (SqrMagnitude(u) < 1e-4f)
            u = Cross(v, n);
        u = NormalizeRobustSimple(u);
        out[i].SetColumn(0, u);
        out[i].SetColumn(1, v);
        out[i].SetColumn(2, n);
    }
    TOLVO_FREE(kMemTempAlloc, uDirections);
    TOLVO_FREE(kMemTempAlloc, vDirections);
}

void BoundingSphereAroundOrigin(Sphere& out, const Vector3f* points, int count)
{
    float largest = 0.0f;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, SqrMagnitude(points[i]));
    out.m_Center = Vector3f::zero;
    out.m_Radius = std::sqrt(largest);
}
