#include "Runtime/Math/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <xmmintrin.h>

#include "Runtime/Math/SphericalHarmonicsL2.h"

namespace
{
TEST(MathConstants, SignVectorPairs)
{
    // Pair 0 and pair 4, the two the quaternion code uses directly.
    const float (*pair0)[4] = GetSignVectorPair(0);
    const float (*pair4)[4] = GetSignVectorPair(4);
    const float expected0[2][4] = {{1, 1, 1, 1}, {-1, 1, -1, 1}};
    const float expected4[2][4] = {{1, -1, 1, 1}, {1, 1, -1, 1}};
    for (int row = 0; row < 2; ++row)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ(pair0[row][lane], expected0[row][lane]);
            EXPECT_EQ(pair4[row][lane], expected4[row][lane]);
        }
    }
    EXPECT_EQ(GetSignVectorPair(5)[1][3], -1.0f);
    EXPECT_EQ(&GetSignVectorPair(5)[1], &kSignVectors[11]);
    // Every lane is a sign; three masks are all ones.
    int allOnes = 0;
    for (const auto& mask : kSignVectors)
    {
        bool ones = true;
        for (float lane : mask)
        {
            EXPECT_EQ(std::fabs(lane), 1.0f);
            ones = ones && lane == 1.0f;
        }
        allOnes += ones;
    }
    EXPECT_EQ(allOnes, 3);
}

TEST(MathConstants, VectorsMatrixAndBlock)
{
    EXPECT_TRUE(std::isinf(kVector2fInfinity.y) && kVector2fInfinity.y > 0);
    EXPECT_TRUE(std::isinf(kVector3fInfinity.z) && std::isinf(kVector4fInfinity.w));
    EXPECT_EQ(kVector2fXAxis, Vector2f(1, 0));
    EXPECT_EQ(kVector4fOne, Vector4f(1, 1, 1, 1));
    EXPECT_TRUE(kIdentityMatrix4x4f.IsIdentity(0.0f));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kPerRendererDefaultBlock[i], kVector4fZero);
    EXPECT_EQ(kPerRendererDefaultBlock[6], Vector4f(0, 0, 0, 1));
    EXPECT_EQ(sizeof(kPerRendererDefaultBlock), 28 * sizeof(float));
    // The nine spherical-harmonics evaluation constants, in order.
    const float sh[9] = {0.2820948f, -0.3257350f, 0.3257350f, -0.3257350f, 0.2731371f,
                         -0.2731371f, 0.0788479f, -0.2731371f, 0.1365685f};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(kSHConvolution[i], sh[i]);
}

TEST(MathConstants, RsqrtCorrectionMakesTheEstimateOfOneExact)
{
    const float* factor = GetRsqrtCorrectionFactor();
    float estimate[4];
    _mm_storeu_ps(estimate, _mm_rsqrt_ps(_mm_set1_ps(1.0f)));
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(factor[lane], factor[0]);
        // One rounding of the product: within an ulp of 1.
        EXPECT_NEAR(factor[lane] * estimate[lane], 1.0f, 2.5e-7f);
    }
    // The estimate is not exact on its own on every processor; the factor is exactly its reciprocal.
    EXPECT_EQ(factor[0], 1.0f / estimate[0]);
}
} // namespace

#include "Runtime/Math/Quaternion.h"

namespace
{
TEST(MathConstants, SignPairZeroBuildsTheXYZQuaternion)
{
    const Vector3f euler(0.3f, -1.1f, 2.0f);
    const float sx = std::sin(0.5f * euler.x), cx = std::cos(0.5f * euler.x);
    const float sy = std::sin(0.5f * euler.y), cy = std::cos(0.5f * euler.y);
    const float sz = std::sin(0.5f * euler.z), cz = std::cos(0.5f * euler.z);
    const float first[4] = {sx * cy * cz, cx * sy * cz, cx * cy * sz, cx * cy * cz};
    const float second[4] = {cx * sy * sz, sx * cy * sz, sx * sy * cz, sx * sy * sz};
    const float (*pair)[4] = GetSignVectorPair(0);
    const Quaternionf expected = EulerToQuaternion(euler, kOrderXYZ);
    const float want[4] = {expected.x, expected.y, expected.z, expected.w};
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(first[lane] * pair[0][lane] + second[lane] * pair[1][lane], want[lane], 1e-6f) << lane;
}
} // namespace
