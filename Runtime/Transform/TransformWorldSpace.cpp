// World-space walks over the transform storage.
#include "Runtime/Transform/TransformWorldSpace.h"

#include <smmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Transform/TransformTempArray.h"

namespace
{
inline Vector3f Load3(const float v[4])
{
    return Vector3f(v[0], v[1], v[2]);
}

inline Vector3f Mul3(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

inline float SignOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return (bits >> 31) != 0 ? -1.0f : 1.0f;
}

// Rotation matrix of a unit quaternion, column-major.
inline Matrix3x3 RotationMatrix(const Quaternionf& q)
{
    Matrix3x3 m;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m.Get(0, 1) = 2.0f * (x * y - w * z);
    m.Get(0, 2) = 2.0f * (x * z + w * y);
    m.Get(1, 0) = 2.0f * (x * y + w * z);
    m.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m.Get(1, 2) = 2.0f * (y * z - w * x);
    m.Get(2, 0) = 2.0f * (x * z - w * y);
    m.Get(2, 1) = 2.0f * (y * z + w * x);
    m.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

inline Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    return RotationMatrix(q).MultiplyVector3(v);
}

inline Vector3f RotateInverse(const Quaternionf& q, const Vector3f& v)
{
    return RotationMatrix(q).MultiplyVector3Transpose(v);
}

inline Matrix3x3 Multiply(const Matrix3x3& a, const Matrix3x3& b)
{
    Matrix3x3 c;
    for (int col = 0; col < 3; ++col)
    {
        for (int row = 0; row < 3; ++row)
            c.Get(row, col) = a.Get(row, 0) * b.Get(0, col) + a.Get(row, 1) * b.Get(1, col) +
                              a.Get(row, 2) * b.Get(2, col);
    }
    return c;
}

inline Matrix3x3 Transposed(const Matrix3x3& a)
{
    Matrix3x3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.Get(r, c) = a.Get(c, r);
    return t;
}

// R(q) S(s)
inline Matrix3x3 RotationScale(const TransformTRS& trs)
{
    Matrix3x3 m = RotationMatrix(trs.rotation);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) *= trs.scale[c];
    return m;
}

// S(s)^-1 R(q)^T with the guarded inverse scale.
inline Matrix3x3 InverseRotationScale(const TransformTRS& trs)
{
    const Matrix3x3 rt = Transposed(RotationMatrix(trs.rotation));
    const Vector3f inv = InverseScaleGuarded(trs.scale);
    Matrix3x3 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = rt.Get(r, c) * inv[r];
    return m;
}

inline Vector3f SignVector(const float scale[4])
{
    return Vector3f(scale[0] < 0.0f ? -1.0f : 1.0f, scale[1] < 0.0f ? -1.0f : 1.0f, scale[2] < 0.0f ? -1.0f : 1.0f);
}

inline Matrix4x4f ToMatrix(const Matrix3x3& m, const Vector3f& t)
{
    Matrix4x4f out;
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = m.Get(r, c);
        out.Get(3, c) = 0.0f;
    }
    out.Get(0, 3) = t.x;
    out.Get(1, 3) = t.y;
    out.Get(2, 3) = t.z;
    out.Get(3, 3) = 1.0f;
    return out;
}

// The chain from the root down to slot (inclusive) for the root-down walks.
struct RootDownChain
{
    explicit RootDownChain(const TransformHierarchy& h, int32_t slot) : slots(CountDepth(h, slot))
    {
        count = CountDepth(h, slot);
        int32_t i = slot;
        for (size_t k = count; k > 0; --k)
        {
            slots[k - 1] = i;
            i = h.parentIndices[i];
        }
    }
    static size_t CountDepth(const TransformHierarchy& h, int32_t slot)
    {
        size_t n = 0;
        for (int32_t i = slot; i != -1; i = h.parentIndices[i])
            ++n;
        return n;
    }
    TransformTempArray<int32_t> slots;
    size_t count = 0;
};

inline bool RotationDiffers(const Quaternionf& a, const Quaternionf& b)
{
    return !(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w);
}
} // namespace

Vector3f InverseScaleGuarded(const float scale[4])
{
    const __m128 s = _mm_set_ps(0.0f, scale[2], scale[1], scale[0]);
    const __m128 r0 = _mm_rcp_ps(s);
    const __m128 r1 = _mm_mul_ps(r0, _mm_sub_ps(_mm_set1_ps(2.0000005f), _mm_mul_ps(s, r0)));
    const __m128 r2 = _mm_mul_ps(r1, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(s, r1)));
    const __m128 isNaN = _mm_cmpunord_ps(r2, r2);
    __m128 r = _mm_blendv_ps(r2, r0, isNaN);
    const __m128 absS = _mm_andnot_ps(_mm_set1_ps(-0.0f), s);
    const __m128 tiny = _mm_cmplt_ps(absS, _mm_set1_ps(1e-9f));
    r = _mm_andnot_ps(tiny, r);
    alignas(16) float out[4];
    _mm_store_ps(out, r);
    return Vector3f(out[0], out[1], out[2]);
}

Quaternionf MirrorRotationByScale(const float scale[4], const Quaternionf& q)
{
    const float sx = SignOf(scale[0]), sy = SignOf(scale[1]), sz = SignOf(scale[2]);
    return Quaternionf(q.x * sy * sz, q.y * sx * sz, q.z * sx * sy, q.w);
}

Quaternionf NormalizeRotationSafe(const Quaternionf& q)
{
    const float d = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(d > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float length = std::sqrt(d);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

void PolynomialSinCos(float x, float& s, float& c)
{
    // Reduce to r in [-pi/4, pi/4] around the nearest multiple k of pi/2 (pi/2 split in two parts).
    const float k = std::nearbyint(x * 0.63661977236758134f);
    const float r = (x - k * 1.5707963705062866f) - k * -4.37113900018624e-8f;
    const float r2 = r * r;
    const float sinR = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float cosR = 1.0f - 0.5f * r2 +
                       r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    const int quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    switch (quadrant)
    {
    case 0: s = sinR; c = cosR; break;
    case 1: s = cosR; c = -sinR; break;
    case 2: s = -sinR; c = -cosR; break;
    default: s = -cosR; c = sinR; break;
    }
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees, int order)
{
    float sx, cx, sy, cy, sz, cz;
    PolynomialSinCos(degrees.x * 0.017453292f * 0.5f, sx, cx);
    PolynomialSinCos(degrees.y * 0.017453292f * 0.5f, sy, cy);
    PolynomialSinCos(degrees.z * 0.017453292f * 0.5f, sz, cz);
    const Quaternionf qX(sx, 0.0f, 0.0f, cx);
    const Quaternionf qY(0.0f, sy, 0.0f, cy);
    const Quaternionf qZ(0.0f, 0.0f, sz, cz);
    Quaternionf q;
    switch (order)
    {
    case kOrderXYZ: q = qZ * qY * qX; break;
    case kOrderXZY: q = qY * qZ * qX; break;
    case kOrderYZX: q = qX * qZ * qY; break;
    case kOrderYXZ: q = qZ * qX * qY; break;
    case kOrderZXY: q = qY * qX * qZ; break;
    default: q = qX * qY * qZ; break;
    }
    return NormalizeRotationSafe(q);
}

Vector3f CalculateWorldPosition(const TransformHierarchy& h, int32_t slot)
{
    Vector3f v = Load3(h.localTransforms[slot].position);
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& t = h.localTransforms[b];
        v = Load3(t.position) + Rotate(t.rotation, Mul3(Load3(t.scale), v));
    }
    return v;
}

Quaternionf CalculateWorldRotation(const TransformHierarchy& h, int32_t slot)
{
    Quaternionf r = h.localTransforms[slot].rotation;
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& t = h.localTransforms[b];
        r = t.rotation * MirrorRotationByScale(t.scale, r);
    }
    return r;
}

void CalculateWorldPositionAndRotation(const TransformHierarchy& h, int32_t slot, Vector3f& position,
                                       Quaternionf& rotation)
{
    Vector3f v = Load3(h.localTransforms[slot].position);
    Quaternionf r = h.localTransforms[slot].rotation;
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& t = h.localTransforms[b];
        v = Load3(t.position) + Rotate(t.rotation, Mul3(Load3(t.scale), v));
        r = t.rotation * MirrorRotationByScale(t.scale, r);
    }
    position = v;
    rotation = r;
}

Matrix4x4f CalculateLocalToWorldMatrix(const TransformHierarchy& h, int32_t slot)
{
    const TransformTRS& own = h.localTransforms[slot];
    Matrix3x3 m = RotationScale(own);
    Vector3f t = Load3(own.position);
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& trs = h.localTransforms[b];
        const Matrix3x3 n = RotationScale(trs);
        m = Multiply(n, m);
        t = n.MultiplyVector3(t) + Load3(trs.position);
    }
    return ToMatrix(m, t);
}

Matrix4x4f CalculateWorldToLocalMatrix(const TransformHierarchy& h, int32_t slot)
{
    const TransformTRS& own = h.localTransforms[slot];
    Matrix3x3 m = InverseRotationScale(own);
    Vector3f t = -m.MultiplyVector3(Load3(own.position));
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& trs = h.localTransforms[b];
        const Matrix3x3 n = InverseRotationScale(trs);
        const Vector3f nt = -n.MultiplyVector3(Load3(trs.position));
        // W = W x [n, nt]
        t = m.MultiplyVector3(nt) + t;
        m = Multiply(m, n);
    }
    return ToMatrix(m, t);
}

Matrix3x3 CalculateWorldRotationScaleMatrix(const TransformHierarchy& h, int32_t slot)
{
    Matrix3x3 m = RotationScale(h.localTransforms[slot]);
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
        m = Multiply(RotationScale(h.localTransforms[b]), m);
    return m;
}

Matrix3x3 CalculateInverseWorldRotationScaleMatrix(const TransformHierarchy& h, int32_t slot)
{
    Matrix3x3 m = InverseRotationScale(h.localTransforms[slot]);
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
        m = Multiply(m, InverseRotationScale(h.localTransforms[b]));
    return m;
}

Matrix3x3 CalculateWorldScaleMatrix(const TransformHierarchy& h, int32_t slot, const Quaternionf& worldRotation)
{
    return Multiply(Transposed(RotationMatrix(worldRotation)), CalculateWorldRotationScaleMatrix(h, slot));
}

Vector3f CalculateLossyScale(const TransformHierarchy& h, int32_t slot, const Quaternionf& worldRotation)
{
    const Matrix3x3 m = CalculateWorldScaleMatrix(h, slot, worldRotation);
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f CalculateTransformPoint(const TransformHierarchy& h, int32_t slot, const Vector3f& point)
{
    Vector3f v = point;
    for (int32_t b = slot; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& t = h.localTransforms[b];
        v = Load3(t.position) + Rotate(t.rotation, Mul3(Load3(t.scale), v));
    }
    return v;
}

Vector3f CalculateTransformVector(const TransformHierarchy& h, int32_t slot, const Vector3f& vector)
{
    Vector3f v = vector;
    for (int32_t b = slot; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& t = h.localTransforms[b];
        v = Rotate(t.rotation, Mul3(Load3(t.scale), v));
    }
    return v;
}

Vector3f CalculateTransformDirection(const TransformHierarchy& h, int32_t slot, const Vector3f& direction)
{
    Vector3f v = Rotate(h.localTransforms[slot].rotation, direction);
    for (int32_t b = h.parentIndices[slot]; b != -1; b = h.parentIndices[b])
    {
        const TransformTRS& t = h.localTransforms[b];
        v = Rotate(t.rotation, Mul3(SignVector(t.scale), v));
    }
    return v;
}

void CalculateInverseTransformPoint(const TransformHierarchy& h, int32_t slot, Vector3f& point)
{
    RootDownChain chain(h, slot);
    Vector3f v = point;
    for (size_t k = 0; k < chain.count; ++k)
    {
        const TransformTRS& t = h.localTransforms[chain.slots[k]];
        v = Mul3(InverseScaleGuarded(t.scale), RotateInverse(t.rotation, v - Load3(t.position)));
    }
    point = v;
}

Vector3f CalculateInverseTransformVector(const TransformHierarchy& h, int32_t slot, const Vector3f& vector)
{
    RootDownChain chain(h, slot);
    Vector3f v = vector;
    for (size_t k = 0; k < chain.count; ++k)
    {
        const TransformTRS& t = h.localTransforms[chain.slots[k]];
        v = Mul3(InverseScaleGuarded(t.scale), RotateInverse(t.rotation, v));
    }
    return v;
}

Vector3f CalculateInverseTransformDirection(const TransformHierarchy& h, int32_t slot, const Vector3f& direction)
{
    RootDownChain chain(h, slot);
    Vector3f v = direction;
    for (size_t k = 0; k < chain.count; ++k)
    {
        const TransformTRS& t = h.localTransforms[chain.slots[k]];
        v = RotateInverse(t.rotation, v);
        if (k + 1 < chain.count)
            v = Mul3(SignVector(t.scale), v);
    }
    return v;
}

void CalculateInverseTransformRotation(const TransformHierarchy& h, int32_t slot, Quaternionf& rotation)
{
    RootDownChain chain(h, slot);
    Quaternionf r = rotation;
    for (size_t k = 0; k < chain.count; ++k)
    {
        const TransformTRS& t = h.localTransforms[chain.slots[k]];
        r = MirrorRotationByScale(t.scale, Conjugate(t.rotation) * r);
    }
    rotation = r;
}

void WorldToLocalPositionAndRotation(const TransformAccess& access, Vector3f& position, Quaternionf& rotation)
{
    CalculateInverseTransformPoint(*access.hierarchy, access.index, position);
    CalculateInverseTransformRotation(*access.hierarchy, access.index, rotation);
}

bool SetLocalPositionInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& position)
{
    if (!StoreLocalVector3(h.localTransforms[slot].position, position))
        return false;
    h.MarkChanged(slot, h.selfChangeSystems, h.positionChangeSystems);
    return true;
}

bool SetLocalRotationInHierarchy(TransformHierarchy& h, int32_t slot, const Quaternionf& rotation)
{
    const Quaternionf q = NormalizeRotationSafe(rotation);
    Quaternionf& stored = h.localTransforms[slot].rotation;
    if (!RotationDiffers(q, stored))
        return false;
    stored = q;
    h.MarkChanged(slot, h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems);
    return true;
}

bool SetLocalScaleInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& scale)
{
    if (!StoreLocalVector3(h.localTransforms[slot].scale, scale))
        return false;
    h.UpdateLocalTransformType(slot);
    h.MarkChanged(slot, h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems | h.scaleChangeSystems);
    return true;
}

bool SetWorldPositionInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& position)
{
    Vector3f local = position;
    if (slot != 0)
        CalculateInverseTransformPoint(h, h.parentIndices[slot], local);
    return SetLocalPositionInHierarchy(h, slot, local);
}

bool SetWorldRotationInHierarchy(TransformHierarchy& h, int32_t slot, const Quaternionf& rotation)
{
    Quaternionf local = rotation;
    if (slot != 0)
        CalculateInverseTransformRotation(h, h.parentIndices[slot], local);
    return SetLocalRotationInHierarchy(h, slot, local);
}

bool SetLocalEulerAnglesInHierarchy(TransformHierarchy& h, int32_t slot, const float degrees[4], int order)
{
    return SetLocalRotationInHierarchy(h, slot,
                                       EulerDegreesToQuaternion(Vector3f(degrees[0], degrees[1], degrees[2]), order));
}

bool RotateAroundWorldAxisInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& axis, float angle)
{
    const float d = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    Vector3f unit(0.0f, 0.0f, 0.0f);
    if (d > 1e-30f)
    {
        float e = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(d)));
        if (!(e <= FLT_MAX))
            e = FLT_MAX;
        e *= 0.9999998f;
        e = e * (1.5f - 0.5f * d * e * e);
        unit = axis * e;
    }
    const Vector3f v = unit * angle;
    const float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    if (m != 0.0f)
    {
        float s, c;
        PolynomialSinCos(m * 0.5f, s, c);
        const Vector3f a = v / m * s;
        q = Quaternionf(a.x, a.y, a.z, c);
    }
    Quaternionf r = q * CalculateWorldRotation(h, slot);
    if (slot != 0)
        CalculateInverseTransformRotation(h, h.parentIndices[slot], r);
    return SetLocalRotationInHierarchy(h, slot, r);
}

bool SetWorldPositionAndRotationInHierarchy(TransformHierarchy* h, int32_t slot, const Vector3f& position,
                                            const Quaternionf& rotation, const Matrix3x3& worldScale)
{
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    const int32_t parent = h->parentIndices[slot];
    if (parent != -1)
    {
        CalculateInverseTransformPoint(*h, parent, localPosition);
        CalculateInverseTransformRotation(*h, parent, localRotation);
    }
    localRotation = NormalizeRotationSafe(localRotation);

    TransformTRS& trs = h->localTransforms[slot];
    const bool positionChanged =
        !(trs.position[0] == localPosition.x && trs.position[1] == localPosition.y && trs.position[2] == localPosition.z);
    const bool rotationChanged = RotationDiffers(trs.rotation, localRotation);
    trs.position[0] = localPosition.x;
    trs.position[1] = localPosition.y;
    trs.position[2] = localPosition.z;
    trs.position[3] = 0.0f;
    trs.rotation = localRotation;
    if (positionChanged || rotationChanged)
        h->MarkChanged(slot, h->selfChangeSystems,
                       h->positionChangeSystems | (rotationChanged ? h->rotationChangeSystems : 0));

    // The local scale whose world scale best matches the recorded one: the diagonal of the recorded world
    // rotation-and-scale expressed in the new local frame.
    Matrix3x3 m = Multiply(RotationMatrix(rotation), worldScale);
    if (parent != -1)
        m = Multiply(CalculateInverseWorldRotationScaleMatrix(*h, parent), m);
    m = Multiply(Transposed(RotationMatrix(localRotation)), m);
    const Vector3f scale(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
    const bool scaleChanged = !(trs.scale[0] == scale.x && trs.scale[1] == scale.y && trs.scale[2] == scale.z);
    if (scaleChanged)
    {
        trs.scale[0] = scale.x;
        trs.scale[1] = scale.y;
        trs.scale[2] = scale.z;
        trs.scale[3] = 0.0f;
        h->UpdateLocalTransformType(slot);
        h->MarkChanged(slot, h->selfChangeSystems,
                       h->positionChangeSystems | h->rotationChangeSystems | h->scaleChangeSystems);
    }
    return positionChanged || rotationChanged || scaleChanged;
}
