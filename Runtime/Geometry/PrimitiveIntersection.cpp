// Ray, sphere, capsule and triangle tests.
#include "Runtime/Geometry/PrimitiveIntersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool RayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f e1 = b - a, e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f tv = ray.m_Origin - a;
    const float u = Dot(tv, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(tv, e1);
    const float v = Dot(ray.m_Direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = Dot(e2, q) * inv;
    return t >= 0.0f;
}

bool RaySphere(const Ray& ray, const Sphere& sphere, float& tca, float& d2)
{
    const Vector3f l = sphere.m_Center - ray.m_Origin;
    tca = Dot(l, ray.m_Direction);
    const float ll = Dot(l, l);
    const float r2 = sphere.m_Radius * sphere.m_Radius;
    if (tca < 0.0f && ll > r2)
        return false;
    d2 = ll - tca * tca;
    return !(d2 > r2);
}

bool RayAABB(const Ray& ray, const AABB& box, float& tmin, float& tmax)
{
    const float kInf = std::numeric_limits<float>::infinity();
    tmin = -kInf;
    tmax = kInf;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float inv = 1.0f / ray.m_Direction[axis];
        const float offset = box.m_Center[axis] - ray.m_Origin[axis];
        const float t1 = (offset - box.m_Extent[axis]) * inv;
        const float t2 = (offset + box.m_Extent[axis]) * inv;
        // A NaN (0·inf: the origin on a face of a slab the ray runs parallel to) leaves the interval as it is.
        if (std::isnan(t1) || std::isnan(t2))
            continue;
        const float nearT = std::min(t1, t2);
        const float farT = std::max(t1, t2);
        tmin = std::max(nearT, tmin);
        tmax = std::min(farT, tmax);
        if (tmin > tmax || tmax < 0.0f)
            return false;
    }
    return true;
}
} // namespace

float SqrDistancePointRayLine(const Ray& ray, const Vector3f& p)
{
    const Vector3f& dir = ray.m_Direction;
    const float t = Dot(p - ray.m_Origin, dir) / Dot(dir, dir);
    return SqrMagnitude(p - (ray.m_Origin + dir * t));
}

bool CapsuleContainsPoint(const Capsule& capsule, const Vector3f& p)
{
    const Vector3f ab = capsule.m_End - capsule.m_Start;
    const float l2 = SqrMagnitude(ab);
    float t = 0.0f;
    if (l2 >= 1e-5f)
        t = std::clamp(Dot(p - capsule.m_Start, ab) / l2, 0.0f, 1.0f);
    const Vector3f q = capsule.m_Start * (1.0f - t) + capsule.m_End * t;
    return capsule.m_Radius * capsule.m_Radius > SqrMagnitude(p - q);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return RayTriangle(ray, a, b, c, t);
}

bool IntersectRayTriangleDistance(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    float hit;
    if (!RayTriangle(ray, a, b, c, hit))
        return false;
    t = hit;
    return true;
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere)
{
    float tca, d2;
    return RaySphere(ray, sphere, tca, d2);
}

bool IntersectRaySphereDistances(const Ray& ray, const Sphere& sphere, float& t0, float& t1)
{
    float tca, d2;
    if (!RaySphere(ray, sphere, tca, d2))
        return false;
    const float h = std::sqrt(sphere.m_Radius * sphere.m_Radius - d2);
    t0 = tca - h;
    t1 = tca + h;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box)
{
    float tmin, tmax;
    return RayAABB(ray, box, tmin, tmax);
}

bool IntersectRayAABBDistance(const Ray& ray, const AABB& box, float& entry)
{
    float tmin, tmax;
    if (!RayAABB(ray, box, tmin, tmax))
        return false;
    entry = tmin;
    return true;
}

bool IntersectRayAABBDistances(const Ray& ray, const AABB& box, float& entry, float& exit)
{
    float tmin, tmax;
    if (!RayAABB(ray, box, tmin, tmax))
        return false;
    entry = tmin;
    exit = tmax;
    return true;
}

bool IntersectSphereSphere(const Sphere& a, const Sphere& b)
{
    const float r = a.m_Radius + b.m_Radius;
    return r * r > SqrMagnitude(a.m_Center - b.m_Center);
}

bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b)
{
    const float r = a.m_Radius + b.m_Radius;
    return r * r >= SqrMagnitude(a.m_Center - b.m_Center);
}
