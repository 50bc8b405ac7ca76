// Segment fitting primitives.
#include "Runtime/Math/CurveSegmentFitting.h"

namespace
{
const double kFloatEpsilon = 1.1920929e-7;
}

void HermiteBasis(double s, double& h00, double& h10, double& h11, double& h01)
{
    const double s2 = s * s;
    const double s3 = s2 * s;
    h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    h10 = s3 - 2.0 * s2 + s;
    h11 = s3 - s2;
    h01 = -2.0 * s3 + 3.0 * s2;
}

template <class T>
void FitSegmentTangents(KeyframeTpl<T>& lhs, KeyframeTpl<T>& rhs, float a, float b, const T& valueA, const T& valueB)
{
    typedef CurveValueTraits<T> Traits;
    const double dt = static_cast<double>(rhs.time) - static_cast<double>(lhs.time);
    double a00, a10, a11, a01, b00, b10, b11, b01;
    HermiteBasis(a, a00, a10, a11, a01);
    HermiteBasis(b, b00, b10, b11, b01);
    // The solve divides by h11 at both positions and by the difference of the h10/h11 ratios: positions at the
    // segment's ends or equal to each other make it singular.
    const bool singular = a11 == 0.0 || b11 == 0.0 || (a10 / a11 - b10 / b11) == 0.0;
    if (std::fabs(dt) < kFloatEpsilon || singular)
    {
        lhs.outSlope = Traits::Splat(0.0f);
        rhs.inSlope = Traits::Splat(0.0f);
        return;
    }
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const double y0 = Traits::Component(lhs.value, c);
        const double y1 = Traits::Component(rhs.value, c);
        const double ra = Traits::Component(valueA, c) - a00 * y0 - a01 * y1;
        const double rb = Traits::Component(valueB, c) - b00 * y0 - b01 * y1;
        const double m0 = (ra / a11 - rb / b11) / (a10 / a11 - b10 / b11);
        const double m1 = (ra - a10 * m0) / a11;
        Traits::Component(lhs.outSlope, c) = static_cast<float>(m0 / dt);
        Traits::Component(rhs.inSlope, c) = static_cast<float>(m1 / dt);
    }
}

template void FitSegmentTangents<float>(Keyframe&, Keyframe&, float, float, const float&, const float&);
template void FitSegmentTangents<Vector3f>(Vector3Keyframe&, Vector3Keyframe&, float, float, const Vector3f&,
                                           const Vector3f&);
template void FitSegmentTangents<Quaternionf>(QuaternionKeyframe&, QuaternionKeyframe&, float, float,
                                              const Quaternionf&, const Quaternionf&);
