#include "Runtime/Geometry/AABBUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/Matrix3x3.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance = 0.0f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Matrix4x4f RotationZ90()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 1) = -1.0f;
    m.Get(1, 0) = 1.0f;
    m.Get(1, 1) = 0.0f;
    return m;
}
} // namespace

TEST(AABBUtility, CornerOrders)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    Vector3f bits[8];
    GetAABBCorners(box, bits);
    const Vector3f expectedBits[8] = {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {1, 2, -3},
                                      {-1, -2, 3},  {1, -2, 3},  {-1, 2, 3},  {1, 2, 3}};
    Vector3f ring[8];
    GetAABBMinMaxCorners(AABBMinMax(Vector3f(-1, -2, -3), Vector3f(1, 2, 3)), ring);
    const Vector3f expectedRing[8] = {{-1, -2, -3}, {1, -2, -3}, {1, 2, -3}, {-1, 2, -3},
                                      {-1, -2, 3},  {1, -2, 3},  {1, 2, 3},  {-1, 2, 3}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(expectedBits[i], bits[i]) << i;
        EXPECT_EQ(expectedRing[i], ring[i]) << i;
    }

    BoundsInt integer{{1, 2, 3}, {4, 5, 6}};
    Int4 corners[8];
    GetBoundsIntCorners(integer, corners);
    EXPECT_EQ(1, corners[0].x);
    EXPECT_EQ(5, corners[1].x);
    EXPECT_EQ(7, corners[2].y);
    EXPECT_EQ(9, corners[7].z);
    EXPECT_EQ(0, corners[7].w);
}

TEST(AABBUtility, ContainmentIsInclusiveAndNeverRejectsNaN)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABBMinMax minMax(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    struct Case
    {
        Vector3f point;
        bool inside;
    };
    const Case cases[] = {{{1, 0, 0}, true}, {{-1, -1, -1}, true}, {{1.0001f, 0, 0}, false},
                          {{kNaN, 0, 0}, true}, {{0, 0, -2}, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.inside, AABBContainsPoint(box, c.point));
        EXPECT_EQ(c.inside, AABBMinMaxContainsPoint(minMax, c.point));
    }
    EXPECT_TRUE(IsAABBInside(box, box));
    EXPECT_FALSE(IsAABBInside(AABB(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1)), box));

    const BoundsInt integer{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(BoundsIntContainsPoint(integer, Int4{2, 2, 2, 99}));
    EXPECT_FALSE(BoundsIntContainsPoint(integer, Int4{3, 0, 0, 0}));
    EXPECT_TRUE(BoundsIntIsInside(BoundsInt{{0, 1, 0}, {2, 1, 2}}, integer));
    EXPECT_FALSE(BoundsIntIsInside(BoundsInt{{1, 1, 1}, {2, 1, 1}}, integer));
    // position + size past the int32 range is compared without overflow.
    const BoundsInt huge{{INT32_MAX - 1, 0, 0}, {10, 1, 1}};
    EXPECT_TRUE(BoundsIntContainsPoint(huge, Int4{INT32_MAX, 0, 0, 0}));
    EXPECT_FALSE(BoundsIntIsInside(huge, BoundsInt{{0, 0, 0}, {INT32_MAX, 1, 1}}));
}

TEST(AABBUtility, EncapsulateFromEmptyIgnoresNaN)
{
    AABBMinMax box;
    AABBMinMaxEncapsulate(box, Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(1, 2, 3), box.m_Min);
    EXPECT_EQ(Vector3f(1, 2, 3), box.m_Max);
    AABBMinMaxEncapsulate(box, Vector3f(kNaN, 5, 0));
    EXPECT_EQ(Vector3f(1, 2, 0), box.m_Min);
    EXPECT_EQ(Vector3f(1, 5, 3), box.m_Max);
}

TEST(AABBUtility, ClosestPointAndSqrDistance)
{
    const AABB box(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    Vector3f point;
    float distance = -1.0f;
    ClosestPointOnAABB(Vector3f(4, 1, 1), box, point, distance);
    EXPECT_EQ(Vector3f(2, 1, 1), point);
    EXPECT_EQ(4.0f, distance);
    EXPECT_EQ(4.0f, SqrDistancePointAABB(Vector3f(4, 1, 1), box));

    // On a face: the input comes back bit for bit, distance 0.
    const Vector3f onFace(2, 0.3f, 1.7f);
    ClosestPointOnAABB(onFace, box, point, distance);
    EXPECT_EQ(onFace, point);
    EXPECT_EQ(0.0f, distance);
    EXPECT_EQ(0.0f, SqrDistancePointAABB(onFace, box));
    EXPECT_EQ(3.0f, SqrDistancePointAABB(Vector3f(-1, -1, -1), box));
}

TEST(AABBUtility, TransformAABBRules)
{
    AABB out;
    TransformAABB(AABB(Vector3f(1, 2, 3), Vector3f(-1, 2, -3)), Matrix4x4f::Identity(), out);
    EXPECT_EQ(Vector3f(1, 2, 3), out.m_Center);
    EXPECT_EQ(Vector3f(1, 2, 3), out.m_Extent);

    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    TransformAABB(box, RotationZ90(), out);
    ExpectVector(Vector3f(0, 1, 0), out.m_Center);
    ExpectVector(Vector3f(2, 1, 3), out.m_Extent);
    AABB byCorners;
    TransformAABBByCorners(box, RotationZ90(), byCorners);
    ExpectVector(out.m_Center, byCorners.m_Center, 1e-6f);
    ExpectVector(out.m_Extent, byCorners.m_Extent, 1e-6f);

    Matrix4x4f zero;
    zero.SetZero();
    zero.SetPosition(Vector3f(5, 6, 7));
    zero.m_Data[15] = 1.0f;
    TransformAABB(box, zero, out);
    EXPECT_EQ(Vector3f(5, 6, 7), out.m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), out.m_Extent);

    AABBMinMax minMax;
    TransformAABBMinMax(AABBMinMax(Vector3f(0, 0, 0), Vector3f(2, 1, 1)), RotationZ90(), minMax);
    ExpectVector(Vector3f(-1, 0, 0), minMax.m_Min);
    ExpectVector(Vector3f(0, 2, 1), minMax.m_Max);
    TransformAABBMinMax(AABBMinMax(), Matrix4x4f::Identity(), minMax);
    EXPECT_FALSE(std::isfinite(minMax.m_Min.x));
}

TEST(AABBUtility, TransformAABBMatchesScalarRuleBitForBit)
{
    uint32_t seed = 7;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / 65536.0f;
    };
    for (int n = 0; n < 200; ++n)
    {
        Matrix4x4f m;
        for (float& e : m.m_Data)
            e = next();
        const AABB box(Vector3f(next(), next(), next()), Vector3f(next(), next(), next()));
        AABB out;
        TransformAABB(box, m, out);
        for (int r = 0; r < 3; ++r)
        {
            const float* d = m.m_Data;
            const float center = d[r] * box.m_Center.x + d[4 + r] * box.m_Center.y + d[8 + r] * box.m_Center.z + d[12 + r];
            const float extent = std::fabs(d[r] * box.m_Extent.x) + std::fabs(d[4 + r] * box.m_Extent.y) +
                                 std::fabs(d[8 + r] * box.m_Extent.z);
            ASSERT_EQ(center, out.m_Center[r]);
            ASSERT_EQ(extent, out.m_Extent[r]);
        }
    }
    // The output may be the input box.
    AABB inPlace(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    TransformAABB(inPlace, scale, inPlace);
    EXPECT_EQ(Vector3f(2, 4, 6), inPlace.m_Center);
    EXPECT_EQ(Vector3f(2, 2, 2), inPlace.m_Extent);
}

TEST(AABBUtility, PositionRotationTransformsAreInverse)
{
    const Quaternionf rotation(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)); // 90 degrees about z
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    AABB world, local;
    TransformAABBByPositionRotation(box, Vector3f(10, 0, 0), rotation, world);
    ExpectVector(Vector3f(10, 1, 0), world.m_Center, 1e-6f);
    ExpectVector(Vector3f(2, 1, 3), world.m_Extent, 1e-6f);
    InverseTransformAABBByPositionRotation(world, Vector3f(10, 0, 0), rotation, local);
    ExpectVector(box.m_Center, local.m_Center, 1e-6f);
    ExpectVector(box.m_Extent, local.m_Extent, 1e-6f);
}

TEST(AABBUtility, CalculateAABBOfPoints)
{
    const Vector3f points[] = {{1, 2, 3}, {-1, 0, 5}};
    AABB out = CalculateAABBOfPoints(Matrix4x4f::Identity(), nullptr, 2);
    EXPECT_EQ(Vector3f::zero, out.m_Center);
    EXPECT_EQ(Vector3f::zero, out.m_Extent);
    out = CalculateAABBOfPoints(Matrix4x4f::Identity(), points, 0);
    EXPECT_EQ(Vector3f::zero, out.m_Extent);

    out = CalculateAABBOfPoints(Matrix4x4f::Identity(), points, 1);
    EXPECT_EQ(Vector3f(1, 2, 3), out.m_Center);
    EXPECT_EQ(Vector3f::zero, out.m_Extent);

    // Within the identity tolerance the matrix is ignored.
    Matrix4x4f nearIdentity = Matrix4x4f::Identity();
    nearIdentity.m_Data[12] = 5e-6f;
    out = CalculateAABBOfPoints(nearIdentity, points, 2);
    EXPECT_EQ(Vector3f(0, 1, 4), out.m_Center);
    EXPECT_EQ(Vector3f(1, 1, 1), out.m_Extent);

    // A projective row 3 is ignored: no division by w.
    Matrix4x4f projective = Matrix4x4f::Identity();
    projective.m_Data[3] = 2.0f;
    projective.m_Data[12] = 1.0f;
    out = CalculateAABBOfPoints(projective, points, 2);
    EXPECT_EQ(Vector3f(1, 1, 4), out.m_Center);
}

TEST(AABBUtility, RendererBoxesFromPlainInputs)
{
    AABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateRendererLocalSpaceAABB(AABB(Vector3f(1, 1, 1), Vector3f(0, 0, 0)), Matrix4x4f::Identity(),
                                                 Matrix4x4f::Identity(), out));
    EXPECT_EQ(Vector3f::zero, out.m_Center);
    EXPECT_TRUE(CalculateRendererLocalSpaceAABB(AABB(Vector3f(1, 0, 0), Vector3f(kNaN, 0, 0)), Matrix4x4f::Identity(),
                                                Matrix4x4f::Identity(), out));

    Matrix4x4f world, worldToLocal;
    world.SetTranslate(Vector3f(3, 0, 0));
    worldToLocal.SetTranslate(Vector3f(-3, 0, 0));
    ASSERT_TRUE(CalculateRendererLocalSpaceAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), worldToLocal, world, out));
    EXPECT_EQ(Vector3f(1, 0, 0), out.m_Center);

    Vector3f corners[8];
    CalculateTransformedAABBCorners(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), world, corners);
    EXPECT_EQ(Vector3f(2, -1, -1), corners[0]);
    EXPECT_EQ(Vector3f(4, 1, 1), corners[7]);
    (void)kInf;
}
