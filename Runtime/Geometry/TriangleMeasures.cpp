// Triangle and box areas and the convex polygon clip.
#include "Runtime/Geometry/TriangleMeasures.h"

#include <cmath>

namespace
{
const int kBoxFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 1, 3, 2}, {2, 3, 7, 6}};

// 0.5·scale·cot(h) and the depth terms of the perspective scale k(r).
struct PerspectiveScale
{
    float m_Numerator;
    float m_A;
    float m_B;

    PerspectiveScale(float fovDegrees, float nearPlane, float farPlane, float scale)
    {
        const float h = fovDegrees * 0.5f / 360.0f * 2.0f * 3.1415927f;
        const double cotangent = std::cos(static_cast<double>(h)) / std::sin(static_cast<double>(h));
        m_Numerator = 0.5f * scale * static_cast<float>(cotangent);
        m_A = (farPlane + nearPlane) / (farPlane - nearPlane);
        m_B = 2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    }
    float operator()(float r) const { return m_Numerator / (m_A * r + m_B); }
};

struct LinearScale
{
    float m_A, m_B, m_C;
    float operator()(float r) const { return m_C / (r * m_A + m_B); }
};

inline float TrapezoidTerm(const Vector3f& p, const Vector3f& q) { return (q.x - p.x) * (q.y + p.y); }

template <class Scale>
void ScaleXY(const Vector3f* in, Vector3f* out, int count, const Scale& scale)
{
    for (int i = 0; i < count; ++i)
    {
        const float k = scale(Magnitude(in[i]));
        out[i] = Vector3f(in[i].x * k, in[i].y * k, in[i].z);
    }
}

float TriangleArea2DPoints(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return TriangleArea2D(Vector2f(a.x, a.y), Vector2f(b.x, b.y), Vector2f(c.x, c.y));
}
} // namespace

float TriangleArea2D(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return 0.5f * ((b.x - a.x) * (b.y + a.y) + (c.x - b.x) * (b.y + c.y) + (a.x - c.x) * (c.y + a.y));
}

float TriangleArea2DXY(const Vector3f triangle[3])
{
    return TriangleArea2DPoints(triangle[0], triangle[1], triangle[2]);
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

float BoxFacesProjectedArea(const Vector3f corners[8])
{
    float sum = 0.0f;
    for (const int* face : kBoxFaces)
    {
        const Vector3f& p0 = corners[face[0]];
        const Vector3f& p1 = corners[face[1]];
        const Vector3f& p2 = corners[face[2]];
        const Vector3f& p3 = corners[face[3]];
        const float area =
            0.5f * (TrapezoidTerm(p0, p1) + TrapezoidTerm(p1, p2) + TrapezoidTerm(p2, p3) + TrapezoidTerm(p3, p0));
        sum += std::fabs(area);
    }
    return sum;
}

float PerspectiveBoxProjectedArea(const Vector3f corners[8], float fovDegrees, float nearPlane, float farPlane,
                                  float scale)
{
    Vector3f scaled[8];
    ScaleXY(corners, scaled, 8, PerspectiveScale(fovDegrees, nearPlane, farPlane, scale));
    return BoxFacesProjectedArea(scaled);
}

float LinearBoxProjectedArea(const Vector3f corners[8], float a, float b, float c)
{
    Vector3f scaled[8];
    ScaleXY(corners, scaled, 8, LinearScale{a, b, c});
    return BoxFacesProjectedArea(scaled);
}

float PerspectiveTriangleProjectedArea(const Vector3f corners[3], float fovDegrees, float nearPlane, float farPlane,
                                       float scale)
{
    Vector3f scaled[3];
    ScaleXY(corners, scaled, 3, PerspectiveScale(fovDegrees, nearPlane, farPlane, scale));
    return std::fabs(TriangleArea2DXY(scaled));
}

float LinearTriangleProjectedArea(const Vector3f corners[3], float a, float b, float c)
{
    Vector3f scaled[3];
    ScaleXY(corners, scaled, 3, LinearScale{a, b, c});
    return std::fabs(TriangleArea2DXY(scaled));
}

float TriangleViewWeightedArea(const Vector3f triangle[3], float fovDegrees, float b, float c,
                               const Vector3f& viewPoint)
{
    const Vector3f& p0 = triangle[0];
    const Vector3f& p1 = triangle[1];
    const Vector3f& p2 = triangle[2];
    const float area = 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
    const Vector3f n = Normalize(Cross(p0 - p1, p1 - p2));
    const Vector3f g = (p0 + p1 + p2) / 3.0f;
    const Vector3f v = viewPoint - g;
    const float distance = Magnitude(v);
    const float cosTheta = Dot(v / distance, n);
    const float h = fovDegrees * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float s = std::sin(h);
    return area * s * s * b * c * std::fabs(cosTheta) / distance;
}

int32_t ClipPolygonByPlane(int32_t count, const Vector3f* points, const Plane& plane, uint8_t* sides, Vector3f* out)
{
    const float kTolerance = 0.001f;
    const uint8_t kFront = 1, kBack = 255, kOn = 0;
    int front = 0, back = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const float s = plane.GetDistanceToPoint(points[i]);
        sides[i] = s > kTolerance ? kFront : (s < -kTolerance ? kBack : kOn);
        front += sides[i] == kFront;
        back += sides[i] == kBack;
    }
    if (back == 0)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = points[i];
        return count;
    }
    if (front == 0)
        return 0;

    auto crossing = [&](int prev, int cur) {
        const Vector3f delta = points[prev] - points[cur];
        const float t = plane.GetDistanceToPoint(points[prev]) / Dot(plane.m_Normal, delta);
        return points[prev] - delta * t;
    };
    int32_t written = 0;
    int prev = count - 1;
    for (int cur = 0; cur < count; ++cur)
    {
        if (sides[cur] != kBack)
        {
            if (sides[cur] == kFront && sides[prev] == kBack)
                out[written++] = crossing(prev, cur);
            out[written++] = points[cur];
        }
        else if (sides[prev] == kFront)
        {
            out[written++] = crossing(prev, cur);
        }
        prev = cur;
    }
    return written;
}
