#include "Runtime/Geometry/PrimitiveIntersection.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PrimitiveIntersection, RayAgainstBox)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    float entry = 0.0f, exit = 0.0f;
    ASSERT_TRUE(IntersectRayAABBDistance(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), box, entry));
    EXPECT_EQ(-1.0f, entry);
    ASSERT_TRUE(IntersectRayAABBDistances(Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), box, entry, exit));
    EXPECT_EQ(2.0f, entry);
    EXPECT_EQ(3.0f, exit);
    // Along +x outside the y range: never, wherever it starts.
    for (float x : {-10.0f, 0.0f, 10.0f})
        EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(x, 2, 0), Vector3f(1, 0, 0)), box));
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), box));
    // Origin on a face of a slab the ray runs parallel to: that slab does not limit the ray.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 1, 0), Vector3f(1, 0, 0)), box));
    entry = 77.0f;
    EXPECT_FALSE(IntersectRayAABBDistance(Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), box, entry));
    EXPECT_EQ(77.0f, entry);
}

TEST(PrimitiveIntersection, RayAgainstTriangle)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case
    {
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {Ray(Vector3f(0.25f, 0.25f, -1), Vector3f(0, 0, 1)), true, 1.0f},
        {Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, -2)), true, 0.5f}, // back face counts
        {Ray(Vector3f(0, 0, -1), Vector3f(0, 0, 1)), true, 1.0f},         // through a vertex
        {Ray(Vector3f(1, 0, -1), Vector3f(0, 0, 1)), true, 1.0f},
        {Ray(Vector3f(0.6f, 0.6f, -1), Vector3f(0, 0, 1)), false, 0.0f},
        {Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, 1)), false, 0.0f}, // behind the origin
        {Ray(Vector3f(-1, 0.25f, 0), Vector3f(1, 0, 0)), false, 0.0f},    // in the triangle's plane
    };
    for (const Case& c0 : cases)
    {
        float t = -9.0f;
        EXPECT_EQ(c0.hit, IntersectRayTriangle(c0.ray, a, b, c));
        EXPECT_EQ(c0.hit, IntersectRayTriangleDistance(c0.ray, a, b, c, t));
        EXPECT_EQ(c0.hit ? c0.t : -9.0f, t);
    }
}

TEST(PrimitiveIntersection, SpheresCapsulesAndLines)
{
    float t0 = 0.0f, t1 = 0.0f;
    const Sphere sphere(Vector3f(0, 0, 5), 1);
    ASSERT_TRUE(IntersectRaySphereDistances(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), sphere, t0, t1));
    EXPECT_EQ(4.0f, t0);
    EXPECT_EQ(6.0f, t1);
    EXPECT_FALSE(IntersectRaySphere(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, -1)), sphere));
    EXPECT_FALSE(IntersectRaySphere(Ray(Vector3f(0, 2, 0), Vector3f(0, 0, 1)), sphere));
    ASSERT_TRUE(IntersectRaySphereDistances(Ray(Vector3f(0, 0, 5), Vector3f(0, 0, -1)), sphere, t0, t1));
    EXPECT_EQ(-1.0f, t0);

    const Sphere a(Vector3f(0, 0, 0), 1), b(Vector3f(3, 0, 0), 2);
    EXPECT_FALSE(IntersectSphereSphere(a, b));
    EXPECT_TRUE(IntersectSphereSphereInclusive(a, b));

    const Capsule capsule(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 1);
    EXPECT_TRUE(CapsuleContainsPoint(capsule, Vector3f(0.5f, 2, 0)));
    EXPECT_FALSE(CapsuleContainsPoint(capsule, Vector3f(1, 2, 0))); // on the surface
    EXPECT_FALSE(CapsuleContainsPoint(capsule, Vector3f(0, 5, 0)));
    EXPECT_TRUE(CapsuleContainsPoint(capsule, Vector3f(0, 4.5f, 0)));
    const Capsule point(Vector3f(1, 1, 1), Vector3f(1, 1, 1), 1);
    EXPECT_TRUE(CapsuleContainsPoint(point, Vector3f(1.5f, 1, 1)));
    EXPECT_FALSE(CapsuleContainsPoint(point, Vector3f(2, 1, 1)));

    EXPECT_EQ(4.0f, SqrDistancePointRayLine(Ray(Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Vector3f(-3, 2, 0)));
    EXPECT_FALSE(std::isfinite(SqrDistancePointRayLine(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), Vector3f(1, 0, 0))));
}
