// AnimationCurve and its typed forms (Vector3AnimationCurve, QuaternionAnimationCurve): sorted keys joined by
// cubic Hermite or weighted Bezier segments, evaluated through a one-segment cache, with the wrap modes.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Which tangent weights of a key are used (bit 0: in, bit 1: out).
enum WeightedMode : int32_t
{
    kNotWeighted = 0,
    kInWeighted = 1,
    kOutWeighted = 2,
    kBothWeighted = 3
};

// Wrap modes as the curve stores them in m_PreInfinity and m_PostInfinity.
enum InternalWrapMode : int32_t
{
    kInternalWrapModePingPong = 0,
    kInternalWrapModeRepeat = 1,
    kInternalWrapModeClamp = 2,
    kInternalWrapModeDefault = 3 // keeps the scripting value 0 across a round trip; evaluates as repeat
};

// Wrap modes as the scripting API passes them.
enum ScriptingWrapMode : int32_t
{
    kScriptingWrapModeDefault = 0,
    kScriptingWrapModeOnce = 1,
    kScriptingWrapModeLoop = 2,
    kScriptingWrapModePingPong = 4,
    kScriptingWrapModeClampForever = 8
};

int32_t ToInternalWrapMode(int32_t scriptingWrapMode);
int32_t ToScriptingWrapMode(int32_t internalWrapMode);

// The weight of an unweighted tangent: the float with bits 0x3EAAAAAB.
inline constexpr float kDefaultTangentWeight = 1.0f / 3.0f;

// Per-value-kind access to the float components of a curve value. Float and Vector3f segments step per
// component; a quaternion steps as a whole when any of its components is stepped.
template <class T>
struct CurveValueTraits;

template <>
struct CurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    static constexpr bool kStepsAsWhole = false;
    static float& Component(float& v, int) { return v; }
    static float Component(const float& v, int) { return v; }
    static float Splat(float f) { return f; }
};

template <>
struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static constexpr bool kStepsAsWhole = false;
    static float& Component(Vector3f& v, int i) { return v[i]; }
    static float Component(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Splat(float f) { return Vector3f(f, f, f); }
};

template <>
struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    static constexpr bool kStepsAsWhole = true;
    static float& Component(Quaternionf& v, int i) { return v[i]; }
    static float Component(const Quaternionf& v, int i) { return v[i]; }
    static Quaternionf Splat(float f) { return Quaternionf(f, f, f, f); }
};

// Component count of a value kind (1 for float, 3 for Vector3f, 4 for Quaternionf).
template <class T>
inline constexpr int CurveComponentCount() { return CurveValueTraits<T>::kComponents; }

// A positive-infinity slope marks a stepped segment; negative infinity and NaN do not.
inline bool IsSteppedSlope(float slope) { return slope > FLT_MAX; }

template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;
    int32_t weightedMode;
    T inWeight;
    T outWeight;

    // The default key: everything zero except both weights, 1/3 in every component.
    KeyframeTpl()
        : time(0.0f), value(CurveValueTraits<T>::Splat(0.0f)), inSlope(CurveValueTraits<T>::Splat(0.0f)),
          outSlope(CurveValueTraits<T>::Splat(0.0f)), weightedMode(kNotWeighted),
          inWeight(CurveValueTraits<T>::Splat(kDefaultTangentWeight)),
          outWeight(CurveValueTraits<T>::Splat(kDefaultTangentWeight))
    {
    }
    KeyframeTpl(float inTime, const T& inValue) : KeyframeTpl()
    {
        time = inTime;
        value = inValue;
    }

    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr int kSerializeVersion = 3;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
        transfer.Transfer(weightedMode, "weightedMode");
        transfer.Transfer(inWeight, "inWeight");
        transfer.Transfer(outWeight, "outWeight");
    }
};

typedef KeyframeTpl<float> Keyframe;
typedef KeyframeTpl<Vector3f> Vector3Keyframe;
typedef KeyframeTpl<Quaternionf> QuaternionKeyframe;

// One cached segment: value(t) = ((a*x + b)*x + c)*x + d with x = t - time, valid for time <= t < timeEnd.
// time = +inf marks the cache invalid.
template <class T>
struct AnimationCurveCacheTpl
{
    int32_t index;
    float time;
    float timeEnd;
    T coeff[4];

    AnimationCurveCacheTpl()
        : index(0), time(std::numeric_limits<float>::infinity()), timeEnd(0.0f),
          coeff{CurveValueTraits<T>::Splat(0.0f), CurveValueTraits<T>::Splat(0.0f), CurveValueTraits<T>::Splat(0.0f),
                CurveValueTraits<T>::Splat(0.0f)}
    {
    }
    void Invalidate()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
    }
    T EvaluateAt(float t) const
    {
        const float x = t - time;
        return ((coeff[0] * x + coeff[1]) * x + coeff[2]) * x + coeff[3];
    }
};

// Stepped-segment helpers for code that evaluates or splits segments itself.
template <class T>
void ApplyStepToValue(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& value);
template <class T>
void ApplyStepToSlope(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& slope);
template <class T>
void ApplyStepToCoefficients(T coeff[4], const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs);

// One segment, no cache and no wrap modes.
template <class T>
T HermiteInterpolate(float time, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs);
template <class T>
T BezierInterpolate(float time, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs);

// The Bezier parameter u in [0, 1] at which the time control points (0, p1, p2, 1) reach x.
float SolveBezierParameter(float x, float p1, float p2);
// Lane-parallel weighted segments: per lane, solves the parameter at x and returns the Bezier value from the
// left value, the left out tangent times the segment length, the out weight, the right value, the right in
// tangent times the segment length and the in weight.
void SolveBezierParameter4(float x, const float left[4], const float outTangent[4], const float outWeight[4],
                           const float right[4], const float inTangent[4], const float inWeight[4], float result[4]);
void SolveBezierParameter3(float x, const float left[3], const float outTangent[3], const float outWeight[3],
                           const float right[3], const float inTangent[3], const float inWeight[3], float result[3]);

template <class T>
class AnimationCurveTpl
{
public:
    typedef T ValueType;
    typedef KeyframeTpl<T> Keyframe;
    typedef AnimationCurveCacheTpl<T> Cache;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    AnimationCurveTpl() : m_PreInfinity(kInternalWrapModeClamp), m_PostInfinity(kInternalWrapModeClamp),
                          m_RotationOrder(kOrderZXY) {}

    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr int kSerializeVersion = 2;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
        transfer.Transfer(m_RotationOrder, "m_RotationOrder");
        if (transfer.IsReading())
            InvalidateCache();
    }

    // Keys and range.
    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    bool IsValid() const { return m_Curve.size() > 0; }
    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_ClampCache.Invalidate();
    }
    // (first key time, last key time); (+inf, -inf) without keys.
    std::pair<float, float> GetRange() const;
    int AddKey(const Keyframe& key);
    void RemoveKeys(int first, int last);
    void RemoveInvalidKeys();
    void ScaleValues(float scale);
    void OffsetValues(const T& offset);
    void ScaleTime(float scale);
    void OffsetTime(float offset);

    void SetPreWrapMode(int32_t scriptingWrapMode);
    void SetPostWrapMode(int32_t scriptingWrapMode);
    int32_t GetPreWrapMode() const { return ToScriptingWrapMode(m_PreInfinity); }
    int32_t GetPostWrapMode() const { return ToScriptingWrapMode(m_PostInfinity); }

    // Searches over the ascending key times.
    int FindIndex(float time) const;
    int FindIndexWithHint(const int& hint, float time) const;
    void FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const;

    // Evaluation. A null cache means the curve's own evaluation cache (or clamp cache).
    T Evaluate(float time, Cache* cache = nullptr) const
    {
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        Cache& c = cache != nullptr ? *cache : m_Cache;
        if (time >= c.time && time < c.timeEnd)
            return c.EvaluateAt(time);
        return EvaluateCacheMiss(time, c);
    }
    T EvaluateClamp(float time, Cache* cache = nullptr) const
    {
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        Cache& c = cache != nullptr ? *cache : m_ClampCache;
        if (time >= c.time && time < c.timeEnd)
            return c.EvaluateAt(time);
        return EvaluateClampCacheMiss(time, c);
    }
    T EvaluateWithoutCache(float time) const;
    void FillSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // Tangent smoothing and key editing.
    void SmoothTangents(int index, float bias);
    int AddSmoothKey(float time, const T& value);
    int MoveKey(int index, const Keyframe& key);
    int ReplaceKey(int index, const Keyframe& key);
    void SmoothTangentsClamped(int index, float bias);
    void RecalculateSmoothTangents();
    void SetSegmentLinear(int index);
    void SetAllSegmentsLinear();

    // Weighted segments.
    bool HasWeightedKeys() const;
    bool BakeWeightedSegments(AnimationCurveTpl& destination, float sampleRate) const;

    // Rotation curves only: keep neighbouring keys on one side of the quaternion double cover.
    void EnsureQuaternionContinuity()
        requires std::is_same_v<T, Quaternionf>;
    void EnsureContinuityAndSmoothTangents()
        requires std::is_same_v<T, Quaternionf>;

    // Evaluation caches are scratch state: evaluating a const curve refills them.
    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;

private:
    T EvaluateCacheMiss(float time, Cache& cache) const;
    T EvaluateClampCacheMiss(float time, Cache& cache) const;
    // Fills the cache with a constant value over [from, to) and returns it.
    T FillConstantCache(Cache& cache, int keyIndex, float from, float to) const;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> Vector3AnimationCurve;
typedef AnimationCurveTpl<Quaternionf> QuaternionAnimationCurve;

// A segment is weighted when its left key uses the out weight or its right key the in weight.
template <class T>
inline bool IsWeightedSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    return (lhs.weightedMode & kOutWeighted) != 0 || (rhs.weightedMode & kInWeighted) != 0;
}

// True when the curve has keys and both its first and last key times are finite.
template <class T>
inline bool HasFiniteRange(const AnimationCurveTpl<T>& curve)
{
    if (curve.GetKeyCount() == 0)
        return false;
    const std::pair<float, float> range = curve.GetRange();
    return std::isfinite(range.first) && std::isfinite(range.second);
}

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
