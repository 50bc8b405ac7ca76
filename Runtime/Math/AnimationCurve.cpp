// Evaluation, searches and key maintenance of the float, Vector3f and quaternion animation curves.
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Time wrapped into [first, first + length] by repetition; a curve whose keys share one time (possible in
// loaded data) has no length to repeat over and maps every time to its first key.
float RepeatTime(float t, float first, float length)
{
    if (!(length > 0.0f))
        return first;
    return (t - first) - std::floor((t - first) / length) * length + first;
}

float PingPongTime(float t, float first, float length)
{
    if (!(length > 0.0f))
        return first;
    const float doubled = length * 2.0f;
    const float d = (t - first) - std::floor((t - first) / doubled) * doubled - length;
    return first + length - std::fabs(d);
}

float ClampTime(float t, float first, float last)
{
    // NaN stays NaN; the searches keep their indices in range for it.
    if (t < first)
        return first;
    if (t > last)
        return last;
    return t;
}

template <class T>
bool IsFiniteValue(const T& v)
{
    for (int c = 0; c < CurveValueTraits<T>::kComponents; ++c)
    {
        if (!std::isfinite(CurveValueTraits<T>::Component(v, c)))
            return false;
    }
    return true;
}

// Cube root as exp(log(v) / 3), the division in double precision; negative input gives the negated root.
float CubeRoot(float v)
{
    if (v < 0.0f)
        return -static_cast<float>(std::exp(std::log(-v) / 3.0));
    return static_cast<float>(std::exp(std::log(v) / 3.0));
}

bool InUnitRange(float u) { return u >= 0.0f && u <= 1.0f; }

float BezierValue(float u, float left, float leftTangent, float w0, float right, float rightTangent, float w1)
{
    const float s = 1.0f - u;
    return s * s * s * left + 3.0f * u * s * s * (left + w0 * leftTangent) +
           3.0f * u * u * s * (right - w1 * rightTangent) + u * u * u * right;
}

template <int N>
void SolveBezierLanes(float x, const float* left, const float* outTangent, const float* outWeight,
                      const float* right, const float* inTangent, const float* inWeight, float* result)
{
    for (int i = 0; i < N; ++i)
    {
        const float u = SolveBezierParameter(x, outWeight[i], 1.0f - inWeight[i]);
        result[i] = BezierValue(u, left[i], outTangent[i], outWeight[i], right[i], inTangent[i], inWeight[i]);
    }
}
} // namespace

int32_t ToInternalWrapMode(int32_t scriptingWrapMode)
{
    switch (scriptingWrapMode)
    {
        case kScriptingWrapModeLoop: return kInternalWrapModeRepeat;
        case kScriptingWrapModePingPong: return kInternalWrapModePingPong;
        case kScriptingWrapModeDefault: return kInternalWrapModeDefault;
        default: return kInternalWrapModeClamp;
    }
}

int32_t ToScriptingWrapMode(int32_t internalWrapMode)
{
    switch (internalWrapMode)
    {
        case kInternalWrapModeRepeat: return kScriptingWrapModeLoop;
        case kInternalWrapModePingPong: return kScriptingWrapModePingPong;
        case kInternalWrapModeDefault: return kScriptingWrapModeDefault;
        default: return kScriptingWrapModeClampForever;
    }
}

template <class T>
void ApplyStepToValue(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& value)
{
    typedef CurveValueTraits<T> Traits;
    bool anyStepped = false;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        if (IsSteppedSlope(Traits::Component(lhs.outSlope, c)) || IsSteppedSlope(Traits::Component(rhs.inSlope, c)))
        {
            anyStepped = true;
            Traits::Component(value, c) = Traits::Component(lhs.value, c);
        }
    }
    if (Traits::kStepsAsWhole && anyStepped)
        value = lhs.value;
}

template <class T>
void ApplyStepToSlope(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& slope)
{
    typedef CurveValueTraits<T> Traits;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        if (IsSteppedSlope(Traits::Component(lhs.outSlope, c)) || IsSteppedSlope(Traits::Component(rhs.inSlope, c)))
            Traits::Component(slope, c) = kInfinity;
    }
}

template <class T>
void ApplyStepToCoefficients(T coeff[4], const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    typedef CurveValueTraits<T> Traits;
    bool anyStepped = false;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        if (IsSteppedSlope(Traits::Component(lhs.outSlope, c)) || IsSteppedSlope(Traits::Component(rhs.inSlope, c)))
        {
            anyStepped = true;
            Traits::Component(coeff[0], c) = 0.0f;
            Traits::Component(coeff[1], c) = 0.0f;
            Traits::Component(coeff[2], c) = 0.0f;
            Traits::Component(coeff[3], c) = Traits::Component(lhs.value, c);
        }
    }
    if (Traits::kStepsAsWhole && anyStepped)
    {
        coeff[0] = coeff[1] = coeff[2] = Traits::Splat(0.0f);
        coeff[3] = lhs.value;
    }
}

template <class T>
T HermiteInterpolate(float time, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    const float dt = rhs.time - lhs.time;
    float u = 0.0f;
    T m0 = CurveValueTraits<T>::Splat(0.0f);
    T m1 = CurveValueTraits<T>::Splat(0.0f);
    if (dt != 0.0f)
    {
        u = (time - lhs.time) / dt;
        m0 = lhs.outSlope * dt;
        m1 = rhs.inSlope * dt;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h11 = u3 - u2;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    if (dt == 0.0f)
        return lhs.value; // the basis gives exactly the left value; skip 0 * (a possibly infinite) right value
    return lhs.value * h00 + m0 * h10 + m1 * h11 + rhs.value * h01;
}

template <class T>
T BezierInterpolate(float time, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    typedef CurveValueTraits<T> Traits;
    const float dt = rhs.time - lhs.time;
    if (dt == 0.0f)
        return lhs.value;
    const float x = (time - lhs.time) / dt;
    const bool useOut = (lhs.weightedMode & kOutWeighted) != 0;
    const bool useIn = (rhs.weightedMode & kInWeighted) != 0;
    T result = lhs.value;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float w0 = useOut ? Traits::Component(lhs.outWeight, c) : kDefaultTangentWeight;
        const float w1 = useIn ? Traits::Component(rhs.inWeight, c) : kDefaultTangentWeight;
        const float u = SolveBezierParameter(x, w0, 1.0f - w1);
        const float m0 = Traits::Component(lhs.outSlope, c) * dt;
        const float m1 = Traits::Component(rhs.inSlope, c) * dt;
        Traits::Component(result, c) =
            BezierValue(u, Traits::Component(lhs.value, c), m0, w0, Traits::Component(rhs.value, c), m1, w1);
    }
    return result;
}

float SolveBezierParameter(float x, float p1, float p2)
{
    const float a = 3.0f * p1 - 3.0f * p2 + 1.0f;
    const float b = -6.0f * p1 + 3.0f * p2;
    const float c = 3.0f * p1;

    if (std::fabs(a) > 0.001f)
    {
        const float e = -b / (3.0f * a);
        const float p = c / (3.0f * a) - e * e;
        const float q = e * e * e + (b * c + 3.0f * a * x) / (6.0f * a * a);
        const float d = p * p * p + q * q;
        if (d < 0.0f)
        {
            const float r = std::sqrt(-d);
            const float m = std::sqrt(q * q - d);
            const float theta = std::atan2(r, q);
            const float k = 2.0f * CubeRoot(m);
            const float third = theta / 3.0f;
            const float candidates[3] = {k * std::cos(third) + e, k * std::cos(third + 2.0943952f) + e,
                                         k * std::cos(third - 2.0943952f) + e};
            for (float u : candidates)
            {
                if (InUnitRange(u))
                    return u;
            }
        }
        else
        {
            const float s = std::sqrt(d);
            const float u = CubeRoot(q + s) + CubeRoot(q - s) + e;
            if (InUnitRange(u))
                return u;
        }
    }
    else if (std::fabs(b) > 0.001f)
    {
        const float disc = c * c + 4.0f * b * x;
        const float root = std::sqrt(disc);
        const float u0 = (-c - root) / (2.0f * b);
        if (InUnitRange(u0))
            return u0;
        const float u1 = (root - c) / (2.0f * b);
        if (InUnitRange(u1))
            return u1;
    }
    else if (std::fabs(c) > 0.001f)
    {
        return x / c;
    }
    else
    {
        return 0.0f;
    }
    return x < 0.5f ? 0.0f : 1.0f;
}

void SolveBezierParameter4(float x, const float left[4], const float outTangent[4], const float outWeight[4],
                           const float right[4], const float inTangent[4], const float inWeight[4], float result[4])
{
    SolveBezierLanes<4>(x, left, outTangent, outWeight, right, inTangent, inWeight, result);
}

void SolveBezierParameter3(float x, const float left[3], const float outTangent[3], const float outWeight[3],
                           const float right[3], const float inTangent[3], const float inWeight[3], float result[3])
{
    SolveBezierLanes<3>(x, left, outTangent, outWeight, right, inTangent, inWeight, result);
}

// ---------------------------------------------------------------------------------------------------------------
// Keys and range

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    Keyframe* it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                    [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_Curve.end() && !(it->time > key.time))
        return -1;
    const int index = static_cast<int>(it - m_Curve.begin());
    m_Curve.insert(it, key);
    return index;
}

template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    // The range is clamped to the keys that exist, so a bad index from a caller never moves memory outside the
    // array.
    const int count = GetKeyCount();
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::RemoveInvalidKeys()
{
    Keyframe* out = m_Curve.begin();
    for (Keyframe* it = m_Curve.begin(); it != m_Curve.end(); ++it)
    {
        if (std::isfinite(it->time) && IsFiniteValue(it->value))
            *out++ = *it;
    }
    m_Curve.erase(out, m_Curve.end());
}

template <class T>
void AnimationCurveTpl<T>::ScaleValues(float scale)
{
    for (Keyframe& k : m_Curve)
    {
        k.value = k.value * scale;
        k.inSlope = k.inSlope * scale;
        k.outSlope = k.outSlope * scale;
    }
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::OffsetValues(const T& offset)
{
    for (Keyframe& k : m_Curve)
        k.value = k.value + offset;
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float scale)
{
    for (Keyframe& k : m_Curve)
    {
        k.time *= scale;
        k.inSlope = k.inSlope / scale;
        k.outSlope = k.outSlope / scale;
    }
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::OffsetTime(float offset)
{
    for (Keyframe& k : m_Curve)
        k.time += offset;
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPreWrapMode(int32_t scriptingWrapMode)
{
    m_PreInfinity = ToInternalWrapMode(scriptingWrapMode);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostWrapMode(int32_t scriptingWrapMode)
{
    m_PostInfinity = ToInternalWrapMode(scriptingWrapMode);
    InvalidateCache();
}

// ---------------------------------------------------------------------------------------------------------------
// Searches. A cache's index is only a hint: a hint outside the key array (a cache kept from another curve or
// from before keys were removed) is ignored rather than read.

template <class T>
int AnimationCurveTpl<T>::FindIndex(float time) const
{
    const int n = GetKeyCount();
    if (n == 0 || !(time > m_Curve[0].time && time < m_Curve[n - 1].time))
        return -1;
    const Keyframe* it = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                          [](const Keyframe& k, float t) { return k.time < t; });
    const int i = static_cast<int>(it - m_Curve.begin());
    return std::max(0, std::min(n - 2, i - 1));
}

template <class T>
int AnimationCurveTpl<T>::FindIndexWithHint(const int& hint, float time) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return -1;
    const int h = hint;
    if (h >= 0 && h < n)
    {
        if (time > m_Curve[h].time && h + 3 < n)
        {
            for (int k = h + 1; k <= h + 3; ++k)
            {
                if (m_Curve[k].time > time)
                    return k - 1;
            }
        }
        if (time <= m_Curve[h].time && h > 2)
        {
            for (int k = h - 1; k >= h - 3; --k)
            {
                if (m_Curve[k].time < time)
                    return k;
            }
        }
    }
    const Keyframe* it = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                          [](const Keyframe& k, float t) { return k.time < t; });
    const int i = static_cast<int>(it - m_Curve.begin());
    return std::max(0, std::min(n - 2, i - 1));
}

template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    const int last = n - 1;
    const int h = cache.index;
    if (n == 0)
    {
        lhs = rhs = 0;
        return;
    }
    if (h >= 0 && h < n)
    {
        if (time > m_Curve[h].time)
        {
            for (int k = h + 1; k <= h + 3 && k < n; ++k)
            {
                if (time < m_Curve[k].time)
                {
                    lhs = k - 1;
                    rhs = std::min(k, last);
                    return;
                }
            }
        }
        else
        {
            int found = -1;
            if (time >= m_Curve[h].time)
                found = h;
            else if (h - 1 >= 0 && time >= m_Curve[h - 1].time)
                found = h - 1;
            else if (h - 2 >= 0 && time >= m_Curve[h - 2].time)
                found = h - 2;
            if (found >= 0)
            {
                lhs = found;
                rhs = std::min(found + 1, last);
                return;
            }
        }
    }
    const Keyframe* it = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                          [](float t, const Keyframe& k) { return t < k.time; });
    const int i = static_cast<int>(it - m_Curve.begin());
    // A time below the first key would give -1; callers index keys with the result, so it becomes key 0.
    lhs = std::max(i - 1, 0);
    rhs = std::min(std::max(i, lhs), last);
}

// ---------------------------------------------------------------------------------------------------------------
// Evaluation

template <class T>
void AnimationCurveTpl<T>::FillSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    typedef CurveValueTraits<T> Traits;
    const Keyframe& k0 = m_Curve[lhs];
    const Keyframe& k1 = m_Curve[rhs];
    cache.index = lhs;
    cache.time = k0.time + timeOffset;
    cache.timeEnd = k1.time + timeOffset;

    const float dx = std::max(0.0001f, k1.time - k0.time);
    const float invDx2 = 1.0f / (dx * dx);
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float dy = Traits::Component(k1.value, c) - Traits::Component(k0.value, c);
        const float m0 = Traits::Component(k0.outSlope, c);
        const float m1 = Traits::Component(k1.inSlope, c);
        Traits::Component(cache.coeff[0], c) = (m0 * dx + m1 * dx - dy - dy) * invDx2 / dx;
        Traits::Component(cache.coeff[1], c) = (3.0f * dy - 2.0f * m0 * dx - m1 * dx) * invDx2;
        Traits::Component(cache.coeff[2], c) = m0;
        Traits::Component(cache.coeff[3], c) = Traits::Component(k0.value, c);
    }
    ApplyStepToCoefficients(cache.coeff, k0, k1);
}

template <class T>
T AnimationCurveTpl<T>::FillConstantCache(Cache& cache, int keyIndex, float from, float to) const
{
    cache.index = keyIndex;
    cache.time = from;
    cache.timeEnd = to;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveValueTraits<T>::Splat(0.0f);
    cache.coeff[3] = m_Curve[keyIndex].value;
    return cache.coeff[3];
}

template <class T>
T AnimationCurveTpl<T>::EvaluateCacheMiss(float t, Cache& cache) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return CurveValueTraits<T>::Splat(0.0f);
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (!std::isfinite(first) || !std::isfinite(last))
        return CurveValueTraits<T>::Splat(0.0f);

    int lhs = 0, rhs = 0;
    float offset = 0.0f;
    if (t >= last)
    {
        if (m_PostInfinity == kInternalWrapModeClamp)
            return FillConstantCache(cache, n - 1, last, kInfinity);
        if (m_PostInfinity != kInternalWrapModeRepeat)
            return EvaluateWithoutCache(t);
        const float w = ClampTime(RepeatTime(t, first, last - first), first, last);
        FindIndexForSampling(cache, w, lhs, rhs);
        offset = t - w;
    }
    else if (t < first)
    {
        if (m_PreInfinity == kInternalWrapModeClamp)
            return FillConstantCache(cache, 0, t - 1000.0f, first);
        if (m_PreInfinity != kInternalWrapModeRepeat)
            return EvaluateWithoutCache(t);
        const float w = ClampTime(RepeatTime(t, first, last - first), first, last);
        FindIndexForSampling(cache, w, lhs, rhs);
        offset = t - w;
    }
    else
    {
        FindIndexForSampling(cache, t, lhs, rhs);
    }

    if (IsWeightedSegment(m_Curve[lhs], m_Curve[rhs]))
        return EvaluateWithoutCache(t);
    FillSegmentCache(cache, lhs, rhs, offset);
    return cache.EvaluateAt(t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClampCacheMiss(float t, Cache& cache) const
{
    // Callers are expected to have keys; an empty curve gives zero instead of reading past the array.
    const int n = GetKeyCount();
    if (n == 0)
        return CurveValueTraits<T>::Splat(0.0f);
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (t > last)
        return FillConstantCache(cache, n - 1, last, kInfinity);
    if (t < first)
        return FillConstantCache(cache, 0, t - 1000.0f, first);
    int lhs = 0, rhs = 0;
    FindIndexForSampling(cache, t, lhs, rhs);
    if (IsWeightedSegment(m_Curve[lhs], m_Curve[rhs]))
        return EvaluateWithoutCache(t);
    FillSegmentCache(cache, lhs, rhs, 0.0f);
    return cache.EvaluateAt(t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return CurveValueTraits<T>::Splat(0.0f);
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    const float length = last - first;

    float w = t;
    if (t < first)
    {
        if (m_PreInfinity == kInternalWrapModeClamp)
            w = first;
        else if (m_PreInfinity == kInternalWrapModePingPong)
            w = ClampTime(PingPongTime(t, first, length), first, last);
        else
            w = ClampTime(RepeatTime(t, first, length), first, last);
    }
    else if (t > last)
    {
        if (m_PostInfinity == kInternalWrapModeClamp)
            w = last;
        else if (m_PostInfinity == kInternalWrapModePingPong)
            w = ClampTime(PingPongTime(t, first, length), first, last);
        else
            w = ClampTime(RepeatTime(t, first, length), first, last);
    }

    int lhs = 0, rhs = 0;
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Keyframe& k0 = m_Curve[lhs];
    const Keyframe& k1 = m_Curve[rhs];
    T result = IsWeightedSegment(k0, k1) ? BezierInterpolate(w, k0, k1) : HermiteInterpolate(w, k0, k1);
    ApplyStepToValue(k0, k1, result);
    return result;
}

#define TOLVO_INSTANTIATE_CURVE_HELPERS(T)                                                                         \
    template void ApplyStepToValue<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, T&);                           \
    template void ApplyStepToSlope<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, T&);                           \
    template void ApplyStepToCoefficients<T>(T[4], const KeyframeTpl<T>&, const KeyframeTpl<T>&);                  \
    template T HermiteInterpolate<T>(float, const KeyframeTpl<T>&, const KeyframeTpl<T>&);                         \
    template T BezierInterpolate<T>(float, const KeyframeTpl<T>&, const KeyframeTpl<T>&);                          \
    template class AnimationCurveTpl<T>;

TOLVO_INSTANTIATE_CURVE_HELPERS(float)
TOLVO_INSTANTIATE_CURVE_HELPERS(Vector3f)
TOLVO_INSTANTIATE_CURVE_HELPERS(Quaternionf)
