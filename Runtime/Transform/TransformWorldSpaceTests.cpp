// World-space walks: root values, guarded inverse scale, negative-scale mirroring, directions and vectors,
// matrices, Euler angles, world-axis rotation and the round trip of every inverse walk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Transform/TransformTestSupport.h"
#include "Runtime/Transform/TransformWorldSpace.h"

namespace
{
void SetTRS(TransformHierarchy& h, int32_t slot, const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    const float position[4] = {p.x, p.y, p.z, 0};
    const float scale[4] = {s.x, s.y, s.z, 0};
    h.SetLocalTRS(slot, position, q, scale);
}

Quaternionf AxisAngle(const Vector3f& axis, float degrees)
{
    const float half = degrees * 0.5f * 3.14159265f / 180.0f;
    const Vector3f a = Normalize(axis) * std::sin(half);
    return Quaternionf(a.x, a.y, a.z, std::cos(half));
}

const float kHalfSqrt2 = 0.70710678f;
} // namespace

TEST(TransformWorldSpace, GuardedInverseScale)
{
    struct Case
    {
        float s;
        float expected;
    };
    const Case cases[] = {{4.0f, 0.25f},
                          {-2.0f, -0.5f},
                          {0.0f, 0.0f},
                          {1e-10f, 0.0f},
                          {-1e-10f, 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases)
    {
        const float s[4] = {c.s, c.s, c.s, 0};
        const Vector3f inv = InverseScaleGuarded(s);
        EXPECT_NEAR(inv.x, c.expected, 1e-6f) << c.s;
        EXPECT_FALSE(std::isnan(inv.x)) << c.s;
    }
}

TEST(TransformWorldSpace, RootValuesAreLocalAndWorldToLocalUndoesThem)
{
    TransformHierarchy* h = MakeRawStorage({-1}, 1);
    const Quaternionf q = AxisAngle(Vector3f(1, 2, 3), 40);
    SetTRS(*h, 0, Vector3f(1, 2, 3), q, Vector3f(2, 2, 2));
    EXPECT_TRUE(VectorNear(CalculateWorldPosition(*h, 0), Vector3f(1, 2, 3)));
    EXPECT_TRUE(RotationNear(CalculateWorldRotation(*h, 0), q));

    const Matrix4x4f w2l = CalculateWorldToLocalMatrix(*h, 0);
    EXPECT_TRUE(VectorNear(w2l.MultiplyPoint3(Vector3f(1, 2, 3)), Vector3f(0, 0, 0)));
    const Vector3f far = Vector3f(1, 2, 3) + RotateVectorByQuat(q, Vector3f(4, 0, 0));
    EXPECT_TRUE(VectorNear(w2l.MultiplyPoint3(far), Vector3f(2, 0, 0), 1e-4f));
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, ZeroParentScaleFlattensInsteadOfDividing)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    SetTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 1, 1));
    Vector3f p(5, 6, 7);
    CalculateInverseTransformPoint(*h, 0, p);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_TRUE(VectorNear(p, Vector3f(0, 6, 7)));
    const Matrix4x4f w2l = CalculateWorldToLocalMatrix(*h, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(w2l[i])) << i;
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, NegativeParentScaleMirrorsTheChildRotation)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    SetTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(-1, 1, 1));
    SetTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    EXPECT_TRUE(RotationNear(CalculateWorldRotation(*h, 1), Quaternionf(0, 0, 0, 1)));
    SetTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf(0, kHalfSqrt2, 0, kHalfSqrt2), Vector3f(1, 1, 1));
    const Quaternionf world = CalculateWorldRotation(*h, 1);
    EXPECT_NEAR(world.y, -kHalfSqrt2, 1e-6f);
    EXPECT_NEAR(world.w, kHalfSqrt2, 1e-6f);
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, DirectionsIgnoreOwnScaleAndTakeOnlyAncestorSigns)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    SetTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(5, 5, 5));
    EXPECT_TRUE(VectorNear(CalculateTransformDirection(*h, 0, Vector3f(1, 0, 0)), Vector3f(1, 0, 0)));
    EXPECT_TRUE(VectorNear(CalculateTransformVector(*h, 0, Vector3f(1, 0, 0)), Vector3f(5, 0, 0)));

    SetTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(-2, 1, 1));
    SetTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(5, 5, 5));
    EXPECT_TRUE(VectorNear(CalculateTransformDirection(*h, 1, Vector3f(1, 0, 0)), Vector3f(-1, 0, 0)));
    EXPECT_TRUE(VectorNear(CalculateInverseTransformDirection(*h, 1, Vector3f(-1, 0, 0)), Vector3f(1, 0, 0)));
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, LossyScaleDropsShear)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    SetTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 1, 1));
    SetTRS(*h, 1, Vector3f(0, 0, 0), AxisAngle(Vector3f(0, 0, 1), 45), Vector3f(1, 1, 1));
    const Vector3f lossy = CalculateLossyScale(*h, 1, CalculateWorldRotation(*h, 1));
    EXPECT_TRUE(VectorNear(lossy, Vector3f(1.5f, 1.5f, 1.0f), 1e-5f));
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, InverseWalksUndoForwardWalksOnADeepChain)
{
    // Depth 6 with rotations, non-uniform and negative scales.
    TransformHierarchy* h = MakeRawStorage({-1, 0, 1, 2, 3, 4}, 6);
    const Vector3f scales[] = {{2, 2, 2}, {1, -1, 1}, {0.5f, 1, 2}, {1, 1, 1}, {-3, -3, -3}, {1, 2, 3}};
    for (int i = 0; i < 6; ++i)
        SetTRS(*h, i, Vector3f(float(i), 1.0f - float(i), 0.5f * float(i)),
               AxisAngle(Vector3f(1.0f, float(i), 2.0f), 17.0f * float(i + 1)), scales[i]);

    const Vector3f point(0.3f, -1.2f, 2.5f);
    Vector3f back = CalculateTransformPoint(*h, 5, point);
    CalculateInverseTransformPoint(*h, 5, back);
    EXPECT_TRUE(VectorNear(back, point, 1e-4f));
    EXPECT_TRUE(VectorNear(CalculateInverseTransformVector(*h, 5, CalculateTransformVector(*h, 5, point)), point, 1e-4f));
    const Vector3f dir(0, 0, 1);
    EXPECT_TRUE(
        VectorNear(CalculateInverseTransformDirection(*h, 5, CalculateTransformDirection(*h, 5, dir)), dir, 1e-5f));

    // Position of the point at the origin equals the world position; the matrices agree with the walks.
    EXPECT_TRUE(VectorNear(CalculateTransformPoint(*h, 5, Vector3f(0, 0, 0)), CalculateWorldPosition(*h, 5), 1e-4f));
    const Matrix4x4f l2w = CalculateLocalToWorldMatrix(*h, 5);
    EXPECT_TRUE(VectorNear(l2w.MultiplyPoint3(point), CalculateTransformPoint(*h, 5, point), 1e-4f));
    const Matrix4x4f w2l = CalculateWorldToLocalMatrix(*h, 5);
    EXPECT_TRUE(VectorNear(w2l.MultiplyPoint3(l2w.MultiplyPoint3(point)), point, 1e-3f));

    // World rotation through the inverse rotation walk at the slot gives the identity.
    Quaternionf r = CalculateWorldRotation(*h, 5);
    CalculateInverseTransformRotation(*h, 5, r);
    EXPECT_TRUE(RotationNear(r, Quaternionf(0, 0, 0, 1), 1e-5f));
    Vector3f p;
    Quaternionf q;
    CalculateWorldPositionAndRotation(*h, 5, p, q);
    EXPECT_TRUE(VectorNear(p, CalculateWorldPosition(*h, 5)));
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, EulerAnglesFollowTheRotationOrder)
{
    for (int order = 0; order < 6; ++order)
        EXPECT_TRUE(RotationNear(EulerDegreesToQuaternion(Vector3f(0, 90, 0), order),
                                 Quaternionf(0, kHalfSqrt2, 0, kHalfSqrt2), 1e-6f))
            << order;
    const Quaternionf xyz = EulerDegreesToQuaternion(Vector3f(90, 90, 0), kOrderXYZ);
    const Quaternionf yxz = EulerDegreesToQuaternion(Vector3f(90, 90, 0), kOrderYXZ);
    EXPECT_FALSE(RotationNear(xyz, yxz, 1e-3f));
    // XYZ applies X first: qY * qX.
    EXPECT_TRUE(RotationNear(xyz, AxisAngle(Vector3f(0, 1, 0), 90) * AxisAngle(Vector3f(1, 0, 0), 90), 1e-6f));

    float s, c;
    for (float x = -20.0f; x < 20.0f; x += 0.37f)
    {
        PolynomialSinCos(x, s, c);
        EXPECT_NEAR(s, std::sin(x), 2e-6f) << x;
        EXPECT_NEAR(c, std::cos(x), 2e-6f) << x;
    }
}

TEST(TransformWorldSpace, RotateAroundWorldAxis)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    h->systemInterested[1] = 1;
    h->selfChangeSystems = 1;
    SetTRS(*h, 0, Vector3f(0, 0, 0), AxisAngle(Vector3f(1, 0, 0), 30), Vector3f(1, 1, 1));
    SetTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));

    EXPECT_FALSE(RotateAroundWorldAxisInHierarchy(*h, 1, Vector3f(0, 0, 0), 1.0f));
    EXPECT_EQ(h->systemChanged[1], 0u);
    EXPECT_TRUE(RotationNear(h->localTransforms[1].rotation, Quaternionf(0, 0, 0, 1)));

    const Quaternionf before = CalculateWorldRotation(*h, 1);
    EXPECT_TRUE(RotateAroundWorldAxisInHierarchy(*h, 1, Vector3f(0, 3, 0), 3.14159265f / 2));
    EXPECT_EQ(h->systemChanged[1], 1u);
    EXPECT_TRUE(RotationNear(CalculateWorldRotation(*h, 1), AxisAngle(Vector3f(0, 1, 0), 90) * before, 1e-5f));
    DestroyTransformHierarchy(h);
}

TEST(TransformWorldSpace, SetWorldPositionAndRotationKeepsWorldValuesUnderANewParent)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    SetTRS(*h, 0, Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 90), Vector3f(2, 2, 2));
    SetTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    Matrix3x3 scale = Matrix3x3::Identity();
    scale.Get(0, 0) = 4.0f;
    const Quaternionf worldRotation = AxisAngle(Vector3f(0, 0, 1), 30);
    EXPECT_TRUE(SetWorldPositionAndRotationInHierarchy(h, 1, Vector3f(5, 5, 5), worldRotation, scale));
    EXPECT_TRUE(VectorNear(CalculateWorldPosition(*h, 1), Vector3f(5, 5, 5), 1e-5f));
    EXPECT_TRUE(RotationNear(CalculateWorldRotation(*h, 1), worldRotation, 1e-5f));
    EXPECT_TRUE(VectorNear(CalculateLossyScale(*h, 1, worldRotation), Vector3f(4, 1, 1), 1e-4f));
    EXPECT_EQ(h->localTransformTypes[1], kNonUniformScaleTransform);
    DestroyTransformHierarchy(h);
}
