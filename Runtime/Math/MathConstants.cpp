#include "Runtime/Math/MathConstants.h"

#include <xmmintrin.h>

const Matrix4x4f kIdentityMatrix4x4f = Matrix4x4f::Identity();

namespace
{
struct RsqrtCorrection
{
    RsqrtCorrection() { ComputeRsqrtCorrectionFactor(lanes); }
    alignas(16) float lanes[4];
};
const RsqrtCorrection g_RsqrtCorrection;
} // namespace

void ComputeRsqrtCorrectionFactor(float out[4])
{
    const __m128 estimate = _mm_rsqrt_ps(_mm_set1_ps(1.0f));
    _mm_storeu_ps(out, _mm_div_ps(_mm_set1_ps(1.0f), estimate));
}

const float* GetRsqrtCorrectionFactor()
{
    return g_RsqrtCorrection.lanes;
}
