#include "Runtime/Geometry/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Geometry/TriangleTriangleIntersection.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A unit cube frustum: planes x >= -1, x <= 1, y >= -1, y <= 1, z >= -1, z <= 1.
void CubePlanes(Plane out[6])
{
    out[0] = Plane(1, 0, 0, 1);
    out[1] = Plane(-1, 0, 0, 1);
    out[2] = Plane(0, 1, 0, 1);
    out[3] = Plane(0, -1, 0, 1);
    out[4] = Plane(0, 0, 1, 1);
    out[5] = Plane(0, 0, -1, 1);
}
} // namespace

TEST(Intersection, BoxAgainstBoxTouching)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB b(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(a, b));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, b));
    EXPECT_FALSE(IntersectAABBAABBInclusive(a, AABB(Vector3f(kNaN, 0, 0), Vector3f(1, 1, 1))));

    const AABBMinMax ma(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    const AABBMinMax mb(Vector3f(1, -1, -1), Vector3f(3, 1, 1));
    EXPECT_TRUE(AABBMinMaxOverlaps(ma, mb));
    AABBMinMax out(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
    ASSERT_TRUE(IntersectAABBMinMax(ma, mb, out));
    EXPECT_EQ(Vector3f(1, -1, -1), out.m_Min);
    EXPECT_EQ(Vector3f(1, 1, 1), out.m_Max);

    const AABBMinMax far(Vector3f(5, 5, 5), Vector3f(6, 6, 6));
    out = AABBMinMax(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(IntersectAABBMinMax(ma, far, out));
    EXPECT_EQ(Vector3f(7, 7, 7), out.m_Min);
    EXPECT_TRUE(AABBMinMaxOverlaps(ma, AABBMinMax(Vector3f(kNaN, 0, 0), Vector3f(kNaN, 0, 0))));
}

TEST(Intersection, StrictSphereAndInclusiveCapsuleTriangle)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(3, 0, 0), 2)));
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(2.9f, 0, 0), 2)));

    const Sphere touching(Vector3f(0, 3, 0), 1);
    EXPECT_TRUE(IntersectCapsuleSphere(Capsule(Vector3f(-1, 0, 0), Vector3f(1, 0, 0), 2), touching));
    EXPECT_FALSE(IntersectCapsuleSphere(Capsule(Vector3f(-1, 0, 0), Vector3f(1, 0, 0), 1.9f), touching));
    // A degenerate capsule measures from its first end.
    EXPECT_TRUE(IntersectCapsuleSphere(Capsule(Vector3f(0, 1, 0), Vector3f(0, 1, 0), 1), touching));

    EXPECT_TRUE(IntersectTriangleSphere(Sphere(Vector3f(0.25f, 0.25f, 1), 1), Vector3f(0, 0, 0), Vector3f(1, 0, 0),
                                        Vector3f(0, 1, 0)));
    EXPECT_FALSE(IntersectTriangleSphere(Sphere(Vector3f(0.25f, 0.25f, 1.01f), 1), Vector3f(0, 0, 0),
                                         Vector3f(1, 0, 0), Vector3f(0, 1, 0)));
    // Nearest to an edge (region outside the triangle): distance to (0.5, 0.5, 0) from (1, 1, 0) is sqrt(0.5).
    EXPECT_TRUE(IntersectTriangleSphere(Sphere(Vector3f(1, 1, 0), std::sqrt(0.5f) + 1e-6f), Vector3f(0, 0, 0),
                                        Vector3f(1, 0, 0), Vector3f(0, 1, 0)));
    EXPECT_FALSE(IntersectTriangleSphere(Sphere(Vector3f(1, 1, 0), 0.7f), Vector3f(0, 0, 0), Vector3f(1, 0, 0),
                                         Vector3f(0, 1, 0)));
}

TEST(Intersection, CapsuleCapsuleClosestSegments)
{
    struct Case
    {
        Capsule a, b;
        bool hit;
    };
    const Case cases[] = {
        // Crossing segments 2 apart along z.
        {{{-1, 0, 0}, {1, 0, 0}, 1}, {{0, -1, 2}, {0, 1, 2}, 1}, true},
        {{{-1, 0, 0}, {1, 0, 0}, 0.9f}, {{0, -1, 2}, {0, 1, 2}, 1}, false},
        // Parallel segments, end to end beyond.
        {{{0, 0, 0}, {1, 0, 0}, 0.5f}, {{3, 0, 0}, {4, 0, 0}, 1.5f}, true},
        {{{0, 0, 0}, {1, 0, 0}, 0.5f}, {{3, 0, 0}, {4, 0, 0}, 1.4f}, false},
        // Closest at the far end of b.
        {{{0, 0, 0}, {0, 0, 10}, 1}, {{5, 0, -5}, {2, 0, 0}, 1}, true},
        {{{0, 0, 0}, {0, 0, 10}, 0.9f}, {{5, 0, -5}, {2.1f, 0, 0}, 1}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.hit, IntersectCapsuleCapsule(c.a, c.b));
        EXPECT_EQ(c.hit, IntersectCapsuleCapsule(c.b, c.a));
    }
}

TEST(Intersection, TransformedBoxSphere)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const Sphere sphere(Vector3f(2.5f, 0, 0), 2);
    EXPECT_EQ(IntersectAABBSphere(box, sphere), IntersectTransformedAABBSphere(box, Matrix4x4f::Identity(), 0, sphere));

    Matrix4x4f scale2;
    scale2.SetScale(Vector3f(2, 2, 2));
    // World radius 2 is radius 1 locally; the world centre 4.5 is 2.25 locally: 1.25 beyond the face.
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, scale2, 1, Sphere(Vector3f(4.5f, 0, 0), 2)));
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, scale2, 1, Sphere(Vector3f(3.9f, 0, 0), 2)));

    Matrix4x4f nonUniform;
    nonUniform.SetScale(Vector3f(3, 1, 1));
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, nonUniform, 2, Sphere(Vector3f(3.5f, 0, 0), 0.6f)));
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, nonUniform, 2, Sphere(Vector3f(3.5f, 0, 0), 0.5f)));
    // Skewed axes take the conservative face-normal branch.
    Matrix4x4f skew = Matrix4x4f::Identity();
    skew.Get(0, 1) = 1.0f;
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, skew, 2, Sphere(Vector3f(0, 0, 0), 0.1f)));
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, skew, 2, Sphere(Vector3f(0, 0, 10), 1.0f)));
}

TEST(Intersection, BoxAgainstPlanesBoundaryAndCounts)
{
    Plane planes[6];
    CubePlanes(planes);
    // Farthest corner exactly on plane 0 from behind: kept.
    const AABB touching(Vector3f(-2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(AABBIntersectsFrustum(touching, planes));
    const AABB behind(Vector3f(-2.01f, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(AABBIntersectsFrustum(behind, planes));
    EXPECT_FALSE(AABBIntersectsPlanes(behind, planes, 6));
    EXPECT_TRUE(AABBIntersectsPlanes(behind, planes, 0));
    EXPECT_TRUE(AABBIntersectsPlanesMask(behind, planes, 0));
    EXPECT_TRUE(AABBIntersectsPlanesMask(behind, planes, 0x3E)); // plane 0 not tested
    EXPECT_FALSE(AABBIntersectsPlanesMask(behind, planes, 1));
    EXPECT_TRUE(AABBIntersectsFrustum(AABB(Vector3f(kNaN, 0, 0), Vector3f(1, 1, 1)), planes));

    EXPECT_TRUE(TestPlanesAABB(planes, 0, behind));
    EXPECT_TRUE(TestPlanesAABB(planes, -3, behind));
    EXPECT_FALSE(TestPlanesAABB(planes, 6, behind));
    // Count 1 tests only plane 0; a box behind plane 1 alone passes.
    const AABB behindRight(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(TestPlanesAABB(planes, 1, behindRight));
    EXPECT_FALSE(TestPlanesAABB(planes, 2, behindRight));
}

TEST(Intersection, PlaneSetsOf32OrMoreAreAllTested)
{
    // A 32-bit mask cannot hold these counts; the planes past 31 must still reject.
    Plane planes[40];
    for (Plane& p : planes)
        p = Plane(0, 1, 0, 100);
    planes[35] = Plane(1, 0, 0, -10); // x >= 10
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(TestPlanesAABB(planes, 40, box));
    EXPECT_TRUE(TestPlanesAABB(planes, 32, box));
    planes[31] = Plane(1, 0, 0, -10);
    EXPECT_FALSE(TestPlanesAABB(planes, 32, box));
    // Bit 31 set: the walk ends after plane 31 instead of shifting past the mask width.
    EXPECT_FALSE(AABBIntersectsPlanesMask(box, planes, 0x80000000u));
    EXPECT_TRUE(AABBIntersectsPlanesMask(box, planes, 0x7FFFFFFFu));
}

TEST(Intersection, PackedPlanesMatchScalarTests)
{
    Plane planes[6];
    CubePlanes(planes);
    alignas(16) PlanesSoA blocks[2];
    EXPECT_EQ(0, PackPlanesSoA(planes, 0, blocks));
    ASSERT_EQ(8, PackPlanesSoA(planes, 5, blocks));
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(planes[4].m_Normal.z, blocks[1].m_Z[lane]);
        EXPECT_EQ(planes[4].m_Distance, blocks[1].m_D[lane]);
    }
    ASSERT_EQ(8, PackPlanesSoA(planes, 6, blocks));
    const AABB boxes[] = {AABB(Vector3f(-2, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(-2.01f, 0, 0), Vector3f(1, 1, 1)),
                          AABB(Vector3f(0, 0, 2.5f), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)),
                          AABB(Vector3f(0, 0, -2.5f), Vector3f(1, 1, 0.4f))};
    for (const AABB& box : boxes)
        EXPECT_EQ(AABBIntersectsPlanes(box, planes, 6), AABBIntersectsPlanesSoA(box, blocks, 6));
    // Unpadded count 5 still tests the second block (index 4 < 5).
    PackPlanesSoA(planes, 5, blocks);
    EXPECT_FALSE(AABBIntersectsPlanesSoA(AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 1)), blocks, 5));
    EXPECT_TRUE(AABBIntersectsPlanesSoA(boxes[1], blocks, 0));

    alignas(16) Sphere sphere(Vector3f(-2, 0, 0), 1);
    PackPlanesSoA(planes, 6, blocks);
    EXPECT_TRUE(SphereIntersectsPlanesSoA(sphere, blocks, 6));
    sphere.m_Radius = 0.99f;
    EXPECT_FALSE(SphereIntersectsPlanesSoA(sphere, blocks, 6));
    EXPECT_TRUE(SphereIntersectsPlanesSoA(sphere, blocks, 0));
}

TEST(Intersection, RaysAndSegmentsAgainstPlanes)
{
    const Plane ground(0, 1, 0, 0);
    float t = -5.0f;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 2, 0), Vector3f(0, -2, 0)), ground, &t));
    EXPECT_EQ(1.0f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 2, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(-2.0f, t); // written even though the plane is behind
    t = 42.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 2, 0), Vector3f(1, 0, 0)), ground, &t));
    EXPECT_EQ(42.0f, t);
    EXPECT_FALSE(IntersectRayPlaneFrontFacing(Ray(Vector3f(0, -2, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(42.0f, t);

    const Plane planes[] = {Plane(0, 1, 0, 0), Plane(0, 1, 0, -1), Plane(0, -1, 0, 5), Plane(0, 1, 0, 0)};
    int index = 7;
    EXPECT_EQ(1.0f, IntersectRayPlanesNearest(Ray(Vector3f(0, 2, 0), Vector3f(0, -1, 0)), planes, 4, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(-1.0f, IntersectRayPlanesNearest(Ray(Vector3f(0, 2, 0), Vector3f(0, 1, 0)), planes, 2, &index));
    EXPECT_EQ(-1, index);
    // Equal distances keep the earlier plane.
    EXPECT_EQ(2.0f, IntersectRayPlanesNearest(Ray(Vector3f(0, 2, 0), Vector3f(0, -1, 0)), planes + 2, 2, &index));
    EXPECT_EQ(1, index);

    Vector3f hit(9, 9, 9);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 1, 0), ground, &hit));
    EXPECT_EQ(Vector3f(0, 0, 0), hit);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0, 0), ground, &hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(1, 0, 0), ground, &hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 2, 0), ground, &hit));

    Vector2f point;
    const Vector2f a(0, 0), b(1, 0);
    // Line x = t through (t, -1)..(t, 1): accepted slightly past the segment's ends, unlimited along c-d.
    EXPECT_TRUE(IntersectSegmentLine2D(a, b, Vector2f(-0.000005f, 5), Vector2f(-0.000005f, 6), &point));
    EXPECT_TRUE(IntersectSegmentLine2D(a, b, Vector2f(1.000005f, 5), Vector2f(1.000005f, 6), &point));
    EXPECT_FALSE(IntersectSegmentLine2D(a, b, Vector2f(1.0001f, 5), Vector2f(1.0001f, 6), &point));
    EXPECT_FALSE(IntersectSegmentLine2D(a, b, Vector2f(0, 1), Vector2f(1, 1), &point));
    ASSERT_TRUE(IntersectSegmentLine2D(a, b, Vector2f(0.5f, 5), Vector2f(0.5f, 6), &point));
    EXPECT_EQ(Vector2f(0.5f, 0), point);
}

TEST(Intersection, DepthsRatiosAndProjectionPlanes)
{
    const Plane planes[] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0)};
    EXPECT_EQ(2.0f, SmallestDepthBehindPlanes(Vector3f(-2, -5, 0), planes, 2));
    EXPECT_EQ(0.0f, SmallestDepthBehindPlanes(Vector3f(1, 1, 0), planes, 2));
    EXPECT_EQ(0.0f, SmallestDepthBehindPlanes(Vector3f(-2, -5, 0), planes, 0));

    EXPECT_EQ(0.0f, ClampedRatio(0, 0));
    EXPECT_EQ(1.0f, ClampedRatio(3, 3));
    EXPECT_EQ(0.5f, ClampedRatio(1, 2));

    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, -1, 1);
    Plane out[6];
    ExtractProjectionPlanes(ortho, out);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(1.0f, Magnitude(out[i].m_Normal), 1e-6f) << i;
        EXPECT_NEAR(1.0f, out[i].m_Distance, 1e-6f) << i;
    }
    EXPECT_NEAR(1.0f, out[kPlaneFrustumLeft].m_Normal.x, 1e-6f);
    EXPECT_NEAR(-1.0f, out[kPlaneFrustumTop].m_Normal.y, 1e-6f);
}

TEST(TriangleTriangleIntersection, Cases)
{
    int coplanar = -1;
    Vector3f start, end;
    // Chain links: triangle in the xy plane and one in the xz plane crossing it.
    ASSERT_TRUE(IntersectTriangleTriangle(Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0),
                                          Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, 2, 0), coplanar, start,
                                          end));
    EXPECT_EQ(0, coplanar);
    EXPECT_NEAR(0.0f, start.x, 1e-6f);
    EXPECT_NEAR(0.0f, start.z, 1e-6f);
    EXPECT_NEAR(0.0f, end.z, 1e-6f);
    EXPECT_NEAR(1.0f, std::fabs(end.y - start.y), 1e-5f);

    // Sharing one vertex with non-parallel planes: a zero-length segment at that vertex.
    ASSERT_TRUE(IntersectTriangleTriangle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0),
                                          Vector3f(-1, 0, 1), Vector3f(0, -1, 1), coplanar, start, end));
    EXPECT_EQ(Vector3f(0, 0, 0), start);
    EXPECT_EQ(Vector3f(0, 0, 0), end);

    // Parallel planes apart.
    EXPECT_FALSE(IntersectTriangleTriangle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                           Vector3f(1, 0, 1), Vector3f(0, 1, 1), coplanar, start, end));
    EXPECT_EQ(0, coplanar);
    // A vertex within 1e-6 of the other plane counts as on it.
    EXPECT_TRUE(IntersectTriangleTriangle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                          Vector3f(0.2f, 0.2f, 5e-7f), Vector3f(1, 0, 1), Vector3f(0, 1, 1), coplanar,
                                          start, end));

    // Coplanar: one inside the other, and far apart.
    EXPECT_TRUE(IntersectTriangleTriangle(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(1, 1, 0),
                                          Vector3f(2, 1, 0), Vector3f(1, 2, 0), coplanar, start, end));
    EXPECT_EQ(1, coplanar);
    EXPECT_FALSE(IntersectTriangleTriangle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                           Vector3f(10, 10, 0), Vector3f(11, 10, 0), Vector3f(10, 11, 0), coplanar,
                                           start, end));
    EXPECT_EQ(1, coplanar);
    // Coplanar with crossing edges.
    EXPECT_TRUE(IntersectTriangleTriangle(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(1, -1, 0),
                                          Vector3f(3, 1, 0), Vector3f(1, 1, 0), coplanar, start, end));

    bool flag = true;
    Vector3f s, e;
    EXPECT_TRUE(TrianglesIntersect(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(1, 1, 0),
                                   Vector3f(2, 1, 0), Vector3f(1, 2, 0), &s, &e, &flag));
    EXPECT_TRUE(flag);
}
