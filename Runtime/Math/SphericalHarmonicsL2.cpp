// Spherical harmonics accumulation, shader packing and CPU evaluation.
#include "Runtime/Math/SphericalHarmonicsL2.h"

namespace
{
// Y_k(x, y, z) for the nine coefficients, in the engine's order and signs.
void EvaluateBasis(float x, float y, float z, float out[9])
{
    out[0] = 0.2820948f;
    out[1] = -0.4886025f * y;
    out[2] = 0.4886025f * z;
    out[3] = -0.4886025f * x;
    out[4] = 1.0925485f * x * y;
    out[5] = -1.0925485f * y * z;
    out[6] = 0.9461747f * (z * z - 1.0f / 3.0f);
    out[7] = -1.0925485f * x * z;
    out[8] = 0.5462742f * (x * x - y * y);
}
} // namespace

const float kSHConvolution[9] = {0.2820948f, -0.3257350f, 0.3257350f, -0.3257350f, 0.2731371f,
                                 -0.2731371f, 0.0788479f, -0.2731371f, 0.1365685f};

void SphericalHarmonicsL2::SetZero()
{
    for (float& c : coefficients)
        c = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < 27; ++i)
        coefficients[i] += other.coefficients[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < 27; ++i)
        coefficients[i] += other.coefficients[i] * weight;
}

void SphericalHarmonicsL2::GetChannel(int channel, float out[9]) const
{
    for (int k = 0; k < 9; ++k)
        out[k] = Get(channel, k);
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBA& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector4f& d, const ColorRGBA& color)
{
    float basis[9];
    EvaluateBasis(d.x, d.y, d.z, basis);
    const float channels[3] = {color.r, color.g, color.b};
    for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 9; ++k)
            Get(ch, k) += channels[ch] * 2.956793f * basis[k] * kSHConvolution[k];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kShaderVectorCount]) const
{
    for (int ch = 0; ch < 3; ++ch)
    {
        const float* c = &coefficients[ch * 9];
        out[ch] = Vector4f(c[3], c[1], c[2], c[0] - c[6]);
        out[3 + ch] = Vector4f(c[4], c[5], 3.0f * c[6], c[7]);
    }
    out[6] = Vector4f(Get(0, 8), Get(1, 8), Get(2, 8), 1.0f);
}

void SphericalHarmonicsL2::Evaluate(const Vector3f* directions, int count, ColorRGBA* results) const
{
    Vector4f constants[kShaderVectorCount];
    GetShaderConstants(constants);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = directions[i];
        const Vector4f a(n.x, n.y, n.z, 1.0f);
        const Vector4f b(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
        const float c = n.x * n.x - n.y * n.y;
        float value[3];
        for (int ch = 0; ch < 3; ++ch)
            value[ch] = Dot(constants[ch], a) + Dot(constants[3 + ch], b) + constants[6][ch] * c;
        results[i] = ColorRGBA(value[0], value[1], value[2], 1.0f);
    }
}

void GetDefaultSHConstants(Vector4f out[SphericalHarmonicsL2::kShaderVectorCount])
{
    for (int i = 0; i < 6; ++i)
        out[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    out[6] = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
}
