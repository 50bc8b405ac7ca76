#include "Runtime/Math/QuaternionToEulerSimd.h"

#include <gtest/gtest.h>

#include <cmath>

// The polynomial angles come from reciprocal estimates and approximations: compare within a few 1e-6.
TEST(QuaternionToEulerSimd, AgreesWithScalarConversionInRegularCase)
{
    const Vector3f eulers[] = {{0.3f, 0.2f, 0.1f}, {-1.2f, 0.7f, 2.9f}, {2.0f, -1.0f, -3.0f}, {0, 0, 0}};
    for (int order = 0; order < 6; ++order)
        for (const Vector3f& e : eulers)
        {
            const Quaternionf q = EulerToQuaternion(e, static_cast<RotationOrder>(order));
            const Vector3f expected = QuaternionToEuler(q, static_cast<RotationOrder>(order));
            const Vector4f actual = QuaternionToEulerSimd(q, order);
            EXPECT_NEAR(actual.x, expected.x, 4e-6f) << order;
            EXPECT_NEAR(actual.y, expected.y, 4e-6f) << order;
            EXPECT_NEAR(actual.z, expected.z, 4e-6f) << order;
        }
    EXPECT_EQ(QuaternionToEulerSimd(Quaternionf::identity(), 2), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(QuaternionToEulerSimd(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f), 6), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(QuaternionToEulerSimd(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f), -1), Vector4f(0, 0, 0, 0));
}

TEST(QuaternionToEulerSimd, GimbalBranchOrderZXY)
{
    const float h = std::sqrt(0.5f);
    const Vector4f e = QuaternionToEulerSimd(Quaternionf(h, 0, 0, h), 4);
    EXPECT_NEAR(e.x, 1.5707964f, 4e-4f); // float sin/cos of 45 degrees: s is just inside 1
    EXPECT_EQ(e.y, 0.0f);
    EXPECT_NEAR(e.z, 0.0f, 1e-6f);
    // With a turn about z first, z carries it (the scalar form would put it in y).
    const Quaternionf q = EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.4f), kOrderZXY);
    const Vector4f t = QuaternionToEulerSimd(q, 4);
    EXPECT_EQ(t.y, 0.0f);
    EXPECT_NEAR(std::fabs(t.x), 1.5707964f, 1e-3f);
}

TEST(QuaternionToEulerSimd, PolynomialFunctions)
{
    for (float n : {-3.0f, -1.0f, -0.2f, 0.0f, 0.5f, 1.0f, 7.0f})
        for (float d : {-2.0f, -0.5f, 0.3f, 1.0f, 4.0f})
            EXPECT_NEAR(PolynomialAtan2(n, d), std::atan2(n, d), 1e-6f) << n << " " << d;
    EXPECT_EQ(PolynomialAsin(1.0f), 1.5707964f);
    EXPECT_EQ(PolynomialAsin(-1.0f), -1.5707964f);
    EXPECT_NEAR(PolynomialAsin(0.5f), std::asin(0.5f), 2e-6f);
    EXPECT_NEAR(PolynomialAtan2(1.0f, INFINITY), 0.0f, 0.0f);
}

TEST(QuaternionToEulerSimd, ClosestToReference)
{
    for (int order = 0; order < 6; ++order)
    {
        const Vector4f r = EulerClosestToReference(Vector4f(10, 20, 30, 0), Vector4f(370, 20, 30, 0), order);
        EXPECT_EQ(r.x, 370.0f);
        EXPECT_EQ(r.y, 20.0f);
        EXPECT_EQ(r.z, 30.0f);
    }
    const Vector4f mirrored = EulerClosestToReference(Vector4f(0, 0, 0, 0), Vector4f(180, 180, 180, 0), 4);
    EXPECT_EQ(mirrored.x, 180.0f);
    EXPECT_EQ(mirrored.y, 180.0f);
    EXPECT_EQ(mirrored.z, 180.0f);

    // A reference describing the rotation comes back bit for bit.
    const Vector4f reference(30.0001f, 45.0f, -60.0f, 0.0f);
    const Quaternionf q = EulerToQuaternion(Vector3f(30.0f, 45.0f, -60.0f) * 0.017453292f, kOrderZXY);
    const Vector4f same = QuaternionToEulerClosest(q, reference, 4);
    EXPECT_EQ(same, reference);
    // A reference a whole turn away keeps the turn.
    const Vector4f turned = QuaternionToEulerClosest(q, Vector4f(390, 45, -60, 0), 4);
    EXPECT_NEAR(turned.x, 390.0f, 2e-3f);
    const Vector4f far = QuaternionToEulerClosest(q, Vector4f(400, 45, -60, 0), 4);
    EXPECT_NEAR(far.x, 390.0f, 2e-3f);
    EXPECT_NEAR(far.z, -60.0f, 2e-3f);
}
