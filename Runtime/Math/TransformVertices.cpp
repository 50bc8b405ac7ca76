#include "Runtime/Math/TransformVertices.h"

#include <cstring>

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
};

inline void Load3(float* out, const uint8_t* in)
{
    std::memcpy(out, in, 12);
}

inline void Mul3(const float* m, const float* v, float* out)
{
    out[0] = m[0] * v[0] + m[3] * v[1] + m[6] * v[2];
    out[1] = m[1] * v[0] + m[4] * v[1] + m[7] * v[2];
    out[2] = m[2] * v[0] + m[5] * v[1] + m[8] * v[2];
}

// One loop per source layout; `Generate` adds the made and constant channels and the extra bytes.
template <bool Normals, bool Tangents, bool Generate>
uint8_t* TransformLoop(uint8_t* out, const VertexTransform& x, uint32_t count, const uint8_t* source,
                       uint32_t sourceStride, const uint8_t* extra, uint32_t extraStride, uint32_t extraSize,
                       uint32_t flags, uint32_t color)
{
    const bool makeNormal = !Normals && (flags & kTransformVertexMakeNormal) != 0;
    const bool makeTangent = !Tangents && (flags & kTransformVertexMakeTangent) != 0;
    const bool makeColor = (flags & kTransformVertexMakeColor) != 0;
    const bool appendUV = (flags & kTransformVertexAppendUV) != 0;
    for (uint32_t i = 0; i < count; ++i, source += sourceStride)
    {
        float v[3], r[4];
        Load3(v, source);
        r[0] = x.p[0] * v[0] + x.p[3] * v[1] + x.p[6] * v[2] + x.p[9];
        r[1] = x.p[1] * v[0] + x.p[4] * v[1] + x.p[7] * v[2] + x.p[10];
        r[2] = x.p[2] * v[0] + x.p[5] * v[1] + x.p[8] * v[2] + x.p[11];
        std::memcpy(out, r, 12);
        out += 12;
        const uint8_t* next = source + 12;
        if constexpr (Normals)
        {
            Load3(v, next);
            Mul3(x.n, v, r);
            std::memcpy(out, r, 12);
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
            Load3(v, next);
            Mul3(x.t, v, r);
            std::memcpy(&r[3], next + 12, 4);
            std::memcpy(out, r, 16);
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
            if (extra != nullptr)
            {
                std::memcpy(out, extra, extraSize);
                out += extraSize;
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
    // Extra bytes are copied in the generating loop as well, so that the plain loops stay as small as they can.
    if ((flags & generating) != 0 || extra != nullptr)
        return TransformLoop<Normals, Tangents, true>(out, x, count, source, sourceStride, extra, extraStride,
                                                      extraSize, flags, color);
    return TransformLoop<Normals, Tangents, false>(out, x, count, source, sourceStride, nullptr, 0, 0, flags, color);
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
    if (extraSize == 0)
        extraSource = nullptr;

    const bool normals = (flags & kTransformVertexNormals) != 0;
    const bool tangents = (flags & kTransformVertexTangents) != 0;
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
    stride += extraSize;
    if ((flags & kTransformVertexAppendUV) != 0)
        stride += 8;
    return stride;
}
