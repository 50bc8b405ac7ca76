// SphericalHarmonicsL2: third-order real spherical harmonics per colour channel (27 floats, channel-major),
// the projection of ambient and directional light into them and their seven-vector shader form.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientCount = 9;
    static constexpr int kShaderVectorCount = 7; // SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC

    float coefficients[27]; // channel c, coefficient k at 9c + k

    float& Get(int channel, int k) { return coefficients[channel * 9 + k]; }
    float Get(int channel, int k) const { return coefficients[channel * 9 + k]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    void GetChannel(int channel, float out[9]) const;
    void AddAmbientLight(const ColorRGBA& color);
    // d is used as given (not normalised); its w is ignored.
    void AddDirectionalLight(const Vector4f& direction, const ColorRGBA& color);
    void GetShaderConstants(Vector4f out[kShaderVectorCount]) const;
    void Evaluate(const Vector3f* directions, int count, ColorRGBA* results) const;
};

// The convolution constants A_k (basis constant times the clamped-cosine factor over pi, signed like Y_k).
extern const float kSHConvolution[9];
// The shader form where no SH has been set: six zero vectors and SHC = (0, 0, 0, 1).
void GetDefaultSHConstants(Vector4f out[SphericalHarmonicsL2::kShaderVectorCount]);
