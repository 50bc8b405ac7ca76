// Rotation curve continuity and Euler conversion.
#include "Runtime/Math/RotationCurveConversion.h"

namespace
{
const float kRadToDeg = 57.295776f;
const float kDegToRad = 0.017453294f;
const float kNormalizeEpsilon = 0.00001f;

// The difference brought into [-180, 180) by whole turns.
float WrapDegrees(float d)
{
    return (d + 180.0f) - 360.0f * std::floor((d + 180.0f) / 360.0f) - 180.0f;
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kNormalizeEpsilon)
        return Quaternionf::identity();
    return q / length;
}

RotationOrder CurveRotationOrder(int32_t stored)
{
    // A stored order outside the six known ones (loaded data) falls back to the default order.
    return stored >= 0 && stored < kRotationOrderCount ? static_cast<RotationOrder>(stored) : kOrderZXY;
}

// Aligns every value with the one before it (key 0 with the last key); flip negates one tuple.
template <class GetValue, class Flip>
void ContinuityPass(int count, GetValue getValue, Flip flip)
{
    Quaternionf prev = getValue(count - 1);
    for (int i = 0; i < count; ++i)
    {
        if (Dot(prev, getValue(i)) < 0.0f)
            flip(i);
        prev = getValue(i);
    }
}

Quaternionf EulerCurvesAt(const AnimationCurve& x, const AnimationCurve& y, const AnimationCurve& z, float time,
                          RotationOrder order)
{
    const Vector3f euler(x.Evaluate(time), y.Evaluate(time), z.Evaluate(time));
    return EulerToQuaternion(euler * kDegToRad, order);
}
} // namespace

template <class T>
void AnimationCurveTpl<T>::EnsureQuaternionContinuity()
    requires std::is_same_v<T, Quaternionf>
{
    if (!HasFiniteRange(*this))
        return;
    ContinuityPass(
        GetKeyCount(), [&](int i) { return m_Curve[i].value; },
        [&](int i) {
            Keyframe& k = m_Curve[i];
            k.value = -k.value;
            k.inSlope = -k.inSlope;
            k.outSlope = -k.outSlope;
        });
}

template <class T>
void AnimationCurveTpl<T>::EnsureContinuityAndSmoothTangents()
    requires std::is_same_v<T, Quaternionf>
{
    if (!HasFiniteRange(*this))
        return;
    ContinuityPass(
        GetKeyCount(), [&](int i) { return m_Curve[i].value; }, [&](int i) { m_Curve[i].value = -m_Curve[i].value; });
    RecalculateSmoothTangents();
}

template void AnimationCurveTpl<Quaternionf>::EnsureQuaternionContinuity();
template void AnimationCurveTpl<Quaternionf>::EnsureContinuityAndSmoothTangents();

void EnsureComponentCurvesContinuity(AnimationCurve* x, AnimationCurve* y, AnimationCurve* z, AnimationCurve* w)
{
    if (x == nullptr || y == nullptr || z == nullptr || w == nullptr)
        return;
    const int n = x->GetKeyCount();
    if (n == 0 || y->GetKeyCount() != n || z->GetKeyCount() != n || w->GetKeyCount() != n)
        return;
    AnimationCurve* curves[4] = {x, y, z, w};
    ContinuityPass(
        n,
        [&](int i) {
            return Quaternionf(x->GetKey(i).value, y->GetKey(i).value, z->GetKey(i).value, w->GetKey(i).value);
        },
        [&](int i) {
            for (AnimationCurve* curve : curves)
                curve->GetKey(i).value = -curve->GetKey(i).value;
        });
    for (AnimationCurve* curve : curves)
    {
        if (curve->GetKeyCount() >= 2)
            curve->RecalculateSmoothTangents();
        curve->InvalidateCache();
    }
}

void QuaternionCurveToEulerCurves(const QuaternionAnimationCurve& rotation, AnimationCurve& x, AnimationCurve& y,
                                  AnimationCurve& z)
{
    const int n = rotation.GetKeyCount();
    AnimationCurve* curves[3] = {&x, &y, &z};
    for (AnimationCurve* curve : curves)
        curve->m_Curve.resize_initialized(static_cast<uint32_t>(n), true);
    const RotationOrder order = CurveRotationOrder(rotation.m_RotationOrder);
    const auto& keys = rotation.GetKeys();
    for (int i = 0; i < n; ++i)
    {
        // A single key has no neighbour to measure its handles against: its slopes come out 0.
        float dtIn = 0.0f, dtOut = 0.0f;
        if (n >= 2)
        {
            dtIn = i == 0 ? keys[1].time - keys[0].time : keys[i].time - keys[i - 1].time;
            dtOut = i == n - 1 ? keys[i].time - keys[i - 1].time : keys[i + 1].time - keys[i].time;
        }
        const QuaternionKeyframe& k = keys[i];
        const Quaternionf q = NormalizeOrIdentity(k.value);
        const Quaternionf qIn = NormalizeOrIdentity(k.value + k.inSlope * dtIn / 3.0f);
        const Quaternionf qOut = NormalizeOrIdentity(k.value + k.outSlope * dtOut / 3.0f);
        const Vector3f e = QuaternionToEuler(q, order) * kRadToDeg;
        const Vector3f eIn = QuaternionToEuler(qIn, order) * kRadToDeg;
        const Vector3f eOut = QuaternionToEuler(qOut, order) * kRadToDeg;
        for (int a = 0; a < 3; ++a)
        {
            Keyframe key(k.time, e[a]);
            // Keys sharing one time (loaded data) give flat handles rather than a division by zero.
            key.inSlope = dtIn != 0.0f ? WrapDegrees(eIn[a] - e[a]) * 3.0f / dtIn : 0.0f;
            key.outSlope = dtOut != 0.0f ? WrapDegrees(eOut[a] - e[a]) * 3.0f / dtOut : 0.0f;
            curves[a]->m_Curve[i] = key;
        }
    }
    for (AnimationCurve* curve : curves)
    {
        curve->SetPreWrapMode(rotation.GetPreWrapMode());
        curve->SetPostWrapMode(rotation.GetPostWrapMode());
        curve->InvalidateCache();
    }
}

void EulerCurvesToQuaternionCurve(const AnimationCurve& x, const AnimationCurve& y, const AnimationCurve& z,
                                  QuaternionAnimationCurve& rotation)
{
    const AnimationCurve* curves[3] = {&x, &y, &z};
    for (const AnimationCurve* curve : curves)
    {
        for (const Keyframe& key : curve->GetKeys())
            rotation.AddKey(QuaternionKeyframe(key.time, Quaternionf(0.0f, 0.0f, 0.0f, 0.0f)));
    }
    const RotationOrder order = CurveRotationOrder(x.m_RotationOrder);
    auto& keys = rotation.m_Curve;
    for (QuaternionKeyframe& key : keys)
        key.value = EulerCurvesAt(x, y, z, key.time, order);
    for (uint32_t i = 0; i + 1 < keys.size(); ++i)
    {
        const float t0 = keys[i].time;
        const float t1 = keys[i + 1].time;
        const float dt = t1 - t0;
        const Quaternionf qa = EulerCurvesAt(x, y, z, 0.999f * t0 + 0.001f * t1, order);
        keys[i].outSlope = (qa - keys[i].value) * 1000.0f / dt;
        const Quaternionf qb = EulerCurvesAt(x, y, z, 0.001f * t0 + 0.999f * t1, order);
        keys[i + 1].inSlope = (keys[i + 1].value - qb) * 1000.0f / dt;
    }
    rotation.SetPreWrapMode(x.GetPreWrapMode());
    rotation.SetPostWrapMode(x.GetPostWrapMode());
    rotation.InvalidateCache();
    rotation.EnsureQuaternionContinuity();
}

Quaternionf EvaluateEulerCurvesAsQuaternion(const AnimationCurve& x, const AnimationCurve& y, const AnimationCurve& z,
                                            float time)
{
    return EulerCurvesAt(x, y, z, time, CurveRotationOrder(x.m_RotationOrder));
}
