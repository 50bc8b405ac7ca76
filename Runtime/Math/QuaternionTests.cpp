#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kHalfPi = 1.5707964f;

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, tolerance) << a.x << " " << a.y << " " << a.z << " " << a.w;
}
} // namespace

TEST(Quaternion, EulerRoundTripInEveryOrder)
{
    const Vector3f euler(0.3f, 0.2f, 0.1f);
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        const Quaternionf q = EulerToQuaternion(euler, static_cast<RotationOrder>(order));
        const Vector3f back = QuaternionToEuler(q, static_cast<RotationOrder>(order));
        EXPECT_NEAR(back.x, 0.3f, 1e-6f) << order;
        EXPECT_NEAR(back.y, 0.2f, 1e-6f) << order;
        EXPECT_NEAR(back.z, 0.1f, 1e-6f) << order;
    }
}

TEST(Quaternion, EulerOrdersComposeSingleAxisRotations)
{
    // Order XYZ applies X first: the product is qZ * qY * qX.
    const Vector3f e(0.4f, -0.7f, 1.1f);
    const Quaternionf qX = EulerToQuaternion(Vector3f(e.x, 0, 0), kOrderXYZ);
    const Quaternionf qY = EulerToQuaternion(Vector3f(0, e.y, 0), kOrderXYZ);
    const Quaternionf qZ = EulerToQuaternion(Vector3f(0, 0, e.z), kOrderXYZ);
    ExpectSameRotation(EulerToQuaternion(e, kOrderXYZ), qZ * qY * qX, 1e-6f);
    ExpectSameRotation(EulerToQuaternion(e, kOrderZXY), qY * qX * qZ, 1e-6f);
    ExpectSameRotation(EulerToQuaternion(e, kOrderYZX), qX * qZ * qY, 1e-6f);

    // Euler (0, 90 degrees, 0) in order ZXY is a quarter turn about +Y.
    const Quaternionf quarterY(0.0f, std::sin(kHalfPi / 2), 0.0f, std::cos(kHalfPi / 2));
    ExpectSameRotation(EulerToQuaternion(Vector3f(0, kHalfPi, 0), kOrderZXY), quarterY, 1e-7f);

    // EulerToMatrix3x3 is the matrix of order ZXY.
    Matrix3x3 fromEuler, fromQuat;
    EulerToMatrix3x3(e, fromEuler);
    QuaternionToMatrix3x3(EulerToQuaternion(e, kOrderZXY), fromQuat);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromEuler[i], fromQuat[i], 1e-6f);
}

TEST(Quaternion, GimbalLockBranchZXY)
{
    const Quaternionf q(std::sin(kHalfPi / 2), 0.0f, 0.0f, std::cos(kHalfPi / 2)); // +90 degrees about X
    const Vector3f e = QuaternionToEuler(q, kOrderZXY);
    EXPECT_NEAR(e.x, kHalfPi, 4e-4f); // float sin/cos of 45 degrees: 2xw is just below 1
    EXPECT_EQ(e.z, 0.0f);
    // With an extra turn about the vertical, y carries the combined rotation.
    const Quaternionf turned = EulerToQuaternion(Vector3f(kHalfPi, 0.5f, 0.0f), kOrderZXY);
    const Vector3f t = QuaternionToEuler(turned, kOrderZXY);
    EXPECT_EQ(t.z, 0.0f);
    ExpectSameRotation(EulerToQuaternion(t, kOrderZXY), turned, 1e-6f);
    EXPECT_EQ(QuaternionToEulerNormalized(Quaternionf(0, 0, 0, 0)), Vector3f::zero);
}

TEST(Quaternion, MatrixConversions)
{
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.7f));
    Matrix4x4f m;
    QuaternionToMatrix(q, m);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[12], 0.0f);
    Quaternionf back;
    MatrixToQuaternion(m, back);
    ExpectSameRotation(back, q, 1e-6f);

    // Half turn about Y: trace -1, the largest diagonal is (1, 1).
    Matrix3x3 halfTurn;
    halfTurn.SetScale(Vector3f(-1, 1, -1));
    Quaternionf h;
    Matrix3x3ToQuaternion(halfTurn, h);
    EXPECT_EQ(h.x, 0.0f);
    EXPECT_EQ(h.y, 1.0f);
    EXPECT_EQ(h.z, 0.0f);
    EXPECT_EQ(h.w, 0.0f);

    Matrix3x3 axisAngle, fromQuat;
    AxisAngleToMatrix3x3(axisAngle, Vector3f(0, 1, 0), 0.8f);
    QuaternionToMatrix3x3(Quaternionf(0, std::sin(0.4f), 0, std::cos(0.4f)), fromQuat);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(axisAngle[i], fromQuat[i], 1e-6f);
}

TEST(Quaternion, LookRotation)
{
    Matrix3x3 m;
    m.SetZero();
    EXPECT_TRUE(LookRotationToMatrix3x3(Vector3f(0, 0, 1), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(m.IsIdentity(0.0f));
    m.SetZero();
    EXPECT_FALSE(LookRotationToMatrix3x3(Vector3f(0, 2, 0), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(m.IsIdentity(0.0f));
    m.SetZero();
    EXPECT_FALSE(LookRotationToMatrix3x3(Vector3f(0, 0, 1e-6f), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(m.IsIdentity(0.0f));
    m.SetZero();
    EXPECT_FALSE(LookRotationToMatrix3x3(Vector3f(NAN, 0, 1), Vector3f(0, 1, 0), m));
    EXPECT_EQ(m[0], 0.0f); // left unwritten

    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), q));
    EXPECT_EQ(q.x, 9.0f);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), q));
    EXPECT_NEAR(RotateVectorByQuat(q, Vector3f::zAxis).x, 1.0f, 1e-6f);

    const Matrix4x4f look = LookAtMatrix(Vector3f(1, 2, 3), Vector3f(1, 2, 10), Vector3f(0, 1, 0));
    EXPECT_EQ(look.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(look[10], 1.0f);
}

TEST(Quaternion, FromToRotation)
{
    struct Case
    {
        Vector3f from, to, expectedLeft;
    };
    // Opposite vectors: a half turn built from the chosen perpendicular "left".
    const Case cases[] = {{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}}};
    for (const Case& c : cases)
    {
        Matrix3x3 m;
        FromToRotationMatrix3x3(c.from, c.to, m);
        const Vector3f up = Cross(c.expectedLeft, c.from);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(m.Get(r, col), -c.from[r] * c.from[col] + up[r] * up[col] -
                                             c.expectedLeft[r] * c.expectedLeft[col]);
        const Vector3f mapped = m.MultiplyVector3(c.from);
        EXPECT_NEAR(mapped.x, c.to.x, 1e-6f);
        EXPECT_NEAR(mapped.y, c.to.y, 1e-6f);
    }
    Matrix3x3 same;
    FromToRotationMatrix3x3(Vector3f(0, 0, 1), Vector3f(0, 0, 1), same);
    EXPECT_TRUE(same.IsIdentity(0.0f));

    const Quaternionf q = FromToQuaternion(Vector3f(2, 0, 0), Vector3f(0, 3, 0));
    const Vector3f v = RotateVectorByQuat(q, Vector3f(1, 0, 0));
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    EXPECT_EQ(FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf::identity());
    ExpectSameRotation(FromToQuaternionUnchecked(Vector3f(1, 0, 0), Vector3f(0, 1, 0)), q, 1e-6f);
}

TEST(Quaternion, SlerpAndAngle)
{
    const Quaternionf a = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f})
        ExpectSameRotation(Slerp(a, -a, t), a, 1e-6f);
    const Quaternionf qa = Quaternionf::identity();
    const Quaternionf qb(0.0f, std::sin(0.8f), 0.0f, std::cos(0.8f));
    const Quaternionf mid = Slerp(qa, qb, 0.5f);
    EXPECT_NEAR(mid.y, std::sin(0.4f), 1e-6f);
    EXPECT_NEAR(QuaternionAngle(qa, qb), 1.6f, 1e-5f);
    EXPECT_EQ(QuaternionAngle(qa, qa), 0.0f);

    // d = 0.95 exactly takes the normalised-lerp branch.
    const Quaternionf b(0.0f, std::sqrt(1.0f - 0.95f * 0.95f), 0.0f, 0.95f);
    const Quaternionf one(0, 0, 0, 1);
    ASSERT_EQ(Dot(one, b), 0.95f);
    const Quaternionf lerped = Slerp(one, b, 0.5f);
    EXPECT_EQ(lerped, Normalize(one + (b - one) * 0.5f));
}
