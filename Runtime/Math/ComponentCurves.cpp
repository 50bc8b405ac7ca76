// Component curves of vector and rotation curves.
#include "Runtime/Math/ComponentCurves.h"

#include <algorithm>

#include "Runtime/Math/CurveKeyInsertion.h"

template <class T>
void SplitComponentCurves(const AnimationCurveTpl<T>& vectorCurve, AnimationCurve* curves)
{
    typedef CurveValueTraits<T> Traits;
    const uint32_t n = vectorCurve.GetKeys().size();
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        AnimationCurve& out = curves[c];
        out.m_Curve.resize_initialized(n, true);
        for (uint32_t i = 0; i < n; ++i)
        {
            const KeyframeTpl<T>& src = vectorCurve.GetKeys()[i];
            Keyframe& dst = out.m_Curve[i];
            dst.time = src.time;
            dst.value = Traits::Component(src.value, c);
            dst.inSlope = Traits::Component(src.inSlope, c);
            dst.outSlope = Traits::Component(src.outSlope, c);
            dst.weightedMode = src.weightedMode;
            dst.inWeight = Traits::Component(src.inWeight, c);
            dst.outWeight = Traits::Component(src.outWeight, c);
        }
        out.SetPreWrapMode(vectorCurve.GetPreWrapMode());
        out.SetPostWrapMode(vectorCurve.GetPostWrapMode());
        out.InvalidateCache();
        out.m_RotationOrder = vectorCurve.m_RotationOrder;
    }
}

template <class T>
void MergeComponentCurve(const AnimationCurve& curve, int component, AnimationCurveTpl<T>& vectorCurve,
                         const T& defaultValue)
{
    typedef CurveValueTraits<T> Traits;
    typedef KeyframeTpl<T> VectorKey;
    const int c = component;
    if (c < 0 || c >= Traits::kComponents)
        return;
    if (c == 0)
    {
        vectorCurve.SetPreWrapMode(curve.GetPreWrapMode());
        vectorCurve.SetPostWrapMode(curve.GetPostWrapMode());
    }
    const int n = curve.GetKeyCount();
    auto& vkeys = vectorCurve.m_Curve;

    if (vkeys.empty())
    {
        vkeys.resize_initialized(static_cast<uint32_t>(n), true);
        for (int i = 0; i < n; ++i)
        {
            const Keyframe& f = curve.GetKey(i);
            VectorKey key(f.time, defaultValue);
            Traits::Component(key.value, c) = f.value;
            Traits::Component(key.inSlope, c) = f.inSlope;
            Traits::Component(key.outSlope, c) = f.outSlope;
            Traits::Component(key.inWeight, c) = f.inWeight;
            Traits::Component(key.outWeight, c) = f.outWeight;
            key.weightedMode = f.weightedMode;
            vkeys[i] = key;
        }
        vectorCurve.InvalidateCache();
        vectorCurve.m_RotationOrder = curve.m_RotationOrder;
        return;
    }

    // Bring the float curve's key times into the vector curve.
    if (n > 0)
    {
        // Keys inserted outside the vector curve's range are flat copies of its end values, so its outer
        // slopes are flattened too.
        if (vkeys[0].time > curve.GetKey(0).time)
            vkeys[0].inSlope = Traits::Splat(0.0f);
        if (curve.GetKey(n - 1).time > vkeys.back().time)
            vkeys.back().outSlope = Traits::Splat(0.0f);
        typename AnimationCurveTpl<T>::Cache scratch;
        for (int i = 0; i < n; ++i)
        {
            const float time = curve.GetKey(i).time;
            if (vectorCurve.GetKeyCount() >= 2 && HasFiniteRange(vectorCurve))
            {
                InsertKeyPreservingShape(vectorCurve, time, &scratch);
            }
            else
            {
                VectorKey copy = vkeys[0];
                copy.time = time;
                vectorCurve.AddKey(copy);
            }
        }
    }

    if (n >= 2 && HasFiniteRange(curve))
    {
        AnimationCurve work(curve);
        if (work.GetKey(0).time > vkeys[0].time)
            work.GetKey(0).inSlope = 0.0f;
        if (work.GetKey(n - 1).time < vkeys.back().time)
            work.GetKey(n - 1).outSlope = 0.0f;
        work.m_Curve.reserve(vkeys.size());
        AnimationCurve::Cache scratch;
        for (uint32_t i = 0; i < vkeys.size(); ++i)
            InsertKeyPreservingShape(work, vkeys[i].time, &scratch);

        // Both curves now share their key times. Keys of loaded data closer together than the insertion
        // tolerance could still leave the counts apart; only the common prefix is paired then.
        const uint32_t count = std::min(vkeys.size(), work.m_Curve.size());
        const T defaultWeight = Traits::Splat(kDefaultTangentWeight);
        for (uint32_t i = 0; i < count; ++i)
        {
            const Keyframe& g = work.m_Curve[i];
            VectorKey& v = vkeys[i];
            Traits::Component(v.value, c) = g.value;
            Traits::Component(v.inSlope, c) = g.inSlope;
            Traits::Component(v.outSlope, c) = g.outSlope;
            if ((g.weightedMode & kInWeighted) != 0 && (v.weightedMode & kInWeighted) == 0)
            {
                v.weightedMode |= kInWeighted;
                v.inWeight = defaultWeight;
            }
            if ((g.weightedMode & kOutWeighted) != 0 && (v.weightedMode & kOutWeighted) == 0)
            {
                v.weightedMode |= kOutWeighted;
                v.outWeight = defaultWeight;
            }
            Traits::Component(v.inWeight, c) = g.inWeight;
            Traits::Component(v.outWeight, c) = g.outWeight;
        }
        vectorCurve.InvalidateCache();
        return;
    }

    const float x = n == 1 ? curve.GetKey(0).value : 0.0f;
    for (VectorKey& v : vkeys)
    {
        Traits::Component(v.value, c) = x;
        Traits::Component(v.inSlope, c) = 0.0f;
        Traits::Component(v.outSlope, c) = 0.0f;
    }
    vectorCurve.InvalidateCache();
}

template void SplitComponentCurves<Vector3f>(const Vector3AnimationCurve&, AnimationCurve*);
template void SplitComponentCurves<Quaternionf>(const QuaternionAnimationCurve&, AnimationCurve*);
template void MergeComponentCurve<Vector3f>(const AnimationCurve&, int, Vector3AnimationCurve&, const Vector3f&);
template void MergeComponentCurve<Quaternionf>(const AnimationCurve&, int, QuaternionAnimationCurve&,
                                               const Quaternionf&);
