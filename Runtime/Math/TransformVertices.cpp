#include "Runtime/Math/TransformVertices.h"

#include <cstring>
#include <smmintrin.h>

#include "Runtime/Math/Matrix3x3.h"

namespace
{
// The matrices, read once per call.
struct VertexTransform
{
    float p[12]; // position matrix: three columns and the translation
    float n[9];  // normal matrix
    float t[9];  // tangent matrix (the unmirrored 3x3)
    float generatedNormal[3];
    float generatedTangent[4];
    __m128 pc[4]; // the position matrix's columns and translation
    __m128 nc[3];
    __m128 tc[3];
};

inline __m128 LoadColumn3(const float* c)
{
    return _mm_setr_ps(c[0], c[1], c[2], 0.0f);
}

inline __m128 Splat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return _mm_set1_ps(f);
}

// Three source floats through three columns (and a translation when given).
inline __m128 Apply(const __m128* c, const uint8_t* v)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c[0], Splat(v)), _mm_mul_ps(c[1], Splat(v + 4))),
                      _mm_mul_ps(c[2], Splat(v + 8)));
}

inline void Store3(uint8_t* out, __m128 v)
{
    // movlps and movss: no alignment needed.
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(v, v));
}

// One loop per source layout; `Generate` adds the made and constant channels and the extra bytes, `Words`
// their size in words when it is one of the usual ones (0 none, -1 any other size).
template <bool Normals, bool Tangents, bool Generate, int Words>
uint8_t* TransformLoop(uint8_t* out, const VertexTransform& x, uint32_t count, const uint8_t* source,
                       uint32_t sourceStride, const uint8_t* extra, uint32_t extraStride, uint32_t extraSize,
                       uint32_t flags, uint32_t color)
{
    const bool makeNormal = !Normals && (flags & kTransformVertexMakeNormal) != 0;
    const bool makeTangent = !Tangents && (flags & kTransformVertexMakeTangent) != 0;
    const bool makeColor = (flags & kTransformVertexMakeColor) != 0;
    const bool appendUV = (flags & kTransformVertexAppendUV) != 0;
    const uint32_t extraWords = extraSize / 4;
    for (uint32_t i = 0; i < count; ++i, source += sourceStride)
    {
        Store3(out, _mm_add_ps(Apply(x.pc, source), x.pc[3]));
        out += 12;
        const uint8_t* next = source + 12;
        if constexpr (Normals)
        {
            Store3(out, Apply(x.nc, next));
            out += 12;
            next += 12;
        }
        else if (Generate && makeNormal)
        {
            std::memcpy(out, x.generatedNormal, 12);
            out += 12;
        }
        if constexpr (Tangents)
        {
            Store3(out, Apply(x.tc, next));
            std::memcpy(out + 12, next + 12, 4);
            out += 16;
        }
        else if (Generate && makeTangent)
        {
            std::memcpy(out, x.generatedTangent, 16);
            out += 16;
        }
        if constexpr (Generate)
        {
            if (makeColor)
            {
                std::memcpy(out, &color, 4);
                out += 4;
            }
            if constexpr (Words > 0)
            {
                std::memcpy(out, extra, 4 * Words);
                out += 4 * Words;
                extra += extraStride;
            }
            else if constexpr (Words < 0)
            {
                for (uint32_t w = 0; w < extraWords; ++w)
                    std::memcpy(out + 4 * w, extra + 4 * w, 4);
                out += 4 * extraWords;
                extra += extraStride;
            }
            if (appendUV)
            {
                std::memset(out, 0, 8);
                out += 8;
            }
        }
    }
    return out;
}

template <bool Normals, bool Tangents>
uint8_t* TransformLayout(uint8_t* out, const VertexTransform& x, uint32_t count, const uint8_t* source,
                         uint32_t sourceStride, const uint8_t* extra, uint32_t extraStride, uint32_t extraSize,
                         uint32_t flags, uint32_t color)
{
    const uint32_t generating =
        kTransformVertexMakeNormal | kTransformVertexMakeColor | kTransformVertexAppendUV | kTransformVertexMakeTangent;
    // Extra bytes are copied in the generating loops as well, so that the plain loops stay as small as they can;
    // the usual block sizes get loops of their own.
    const int words = extra == nullptr ? 0 : static_cast<int>(extraSize / 4);
    if ((flags & generating) == 0 && words == 0)
        return TransformLoop<Normals, Tangents, false, 0>(out, x, count, source, sourceStride, nullptr, 0, 0, flags,
                                                          color);
    switch (words)
    {
    case 0:
        return TransformLoop<Normals, Tangents, true, 0>(out, x, count, source, sourceStride, extra, extraStride,
                                                         extraSize, flags, color);
    case 1:
        return TransformLoop<Normals, Tangents, true, 1>(out, x, count, source, sourceStride, extra, extraStride,
                                                         extraSize, flags, color);
    case 2:
        return TransformLoop<Normals, Tangents, true, 2>(out, x, count, source, sourceStride, extra, extraStride,
                                                         extraSize, flags, color);
    case 4:
        return TransformLoop<Normals, Tangents, true, 4>(out, x, count, source, sourceStride, extra, extraStride,
                                                         extraSize, flags, color);
    default:
        return TransformLoop<Normals, Tangents, true, -1>(out, x, count, source, sourceStride, extra, extraStride,
                                                          extraSize, flags, color);
    }
}
} // namespace

uint8_t* TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t count, const uint8_t* source,
                           uint32_t sourceStride, const uint8_t* extraSource, uint32_t extraStride,
                           uint32_t extraSize, uint32_t flags, uint32_t color)
{
    if (count == 0)
        return destination;
    VertexTransform x;
    const float* m = matrix.m_Data;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
        {
            x.p[c * 3 + r] = m[c * 4 + r];
            x.t[c * 3 + r] = m[c * 4 + r];
        }
    x.p[9] = m[12], x.p[10] = m[13], x.p[11] = m[14];
    if ((flags & kTransformVertexMirrorX) != 0)
        x.p[0] = -x.p[0], x.p[1] = -x.p[1], x.p[2] = -x.p[2];
    if ((flags & kTransformVertexMirrorY) != 0)
        x.p[3] = -x.p[3], x.p[4] = -x.p[4], x.p[5] = -x.p[5];
    Matrix3x3 normalMatrix;
    std::memcpy(normalMatrix.m_Data, x.t, sizeof(x.t));
    if ((flags & kTransformVertexInverseTransposeNormals) != 0)
        normalMatrix.InvertTranspose();
    std::memcpy(x.n, normalMatrix.m_Data, sizeof(x.n));
    const float s = (flags & kTransformVertexNegativeFacing) != 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
        x.generatedNormal[i] = s * x.n[6 + i];
    x.generatedTangent[0] = m[0], x.generatedTangent[1] = m[1], x.generatedTangent[2] = m[2];
    x.generatedTangent[3] = s;
    for (int c = 0; c < 3; ++c)
    {
        x.pc[c] = LoadColumn3(x.p + 3 * c);
        x.nc[c] = LoadColumn3(x.n + 3 * c);
        x.tc[c] = LoadColumn3(x.t + 3 * c);
    }
    x.pc[3] = LoadColumn3(x.p + 9);
    if (extraSize == 0)
        extraSource = nullptr;

    const bool normals = (flags & kTransformVertexNormals) != 0;
    const bool tangents = (flags & kTransformVertexTangents) != 0;
    const uint32_t generating =
        kTransformVertexMakeNormal | kTransformVertexMakeColor | kTransformVertexAppendUV | kTransformVertexMakeTangent;
    if (!normals && !tangents && (flags & generating) == 0 && extraSource == nullptr)
    {
        // Positions alone: the matrix's own strided point transform.
        Matrix4x4f positionMatrix = matrix;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                positionMatrix.m_Data[c * 4 + r] = x.p[c * 3 + r];
        positionMatrix.TransformPointsStrided3x4(source, static_cast<int>(sourceStride), destination, 12,
                                                 static_cast<int>(count));
        return destination + size_t(count) * 12;
    }
    if (normals && tangents)
        return TransformLayout<true, true>(destination, x, count, source, sourceStride, extraSource, extraStride,
                                           extraSize, flags, color);
    if (normals)
        return TransformLayout<true, false>(destination, x, count, source, sourceStride, extraSource, extraStride,
                                            extraSize, flags, color);
    if (tangents)
        return TransformLayout<false, true>(destination, x, count, source, sourceStride, extraSource, extraStride,
                                            extraSize, flags, color);
    return TransformLayout<false, false>(destination, x, count, source, sourceStride, extraSource, extraStride,
                                         extraSize, flags, color);
}

uint32_t TransformVerticesDestinationStride(uint32_t flags, uint32_t extraSize)
{
    uint32_t stride = 12;
    if ((flags & (kTransformVertexNormals | kTransformVertexMakeNormal)) != 0)
        stride += 12;
    if ((flags & (kTransformVertexTangents | kTransformVertexMakeTangent)) != 0)
        stride += 16;
    if ((flags & kTransformVertexMakeColor) != 0)
        stride += 4;
    stride += extraSize & ~3u; // copied a word at a time
    if ((flags & kTransformVertexAppendUV) != 0)
        stride += 8;
    return stride;
}
