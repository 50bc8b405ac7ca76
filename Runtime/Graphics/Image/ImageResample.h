// The filtered resample of blit mode 3 over the resample working formats: stb_image_resize for the Mitchell and
// B-spline kernels, and a separable resampler of our own (same support, clamped edges, premultiplied alpha, linear
// or sRGB colour space) for the non-negative Mitchell kernel the library cannot be given.
#pragma once

#include "Runtime/Graphics/Image/BitmapView.h"

enum ResampleKernel
{
    kResampleMitchell,            // Mitchell-Netravali, B = C = 1/3
    kResampleCubicBSpline,        // B = 1, C = 0
    kResampleNonNegativeMitchell, // Mitchell lifted by 2/27 and rescaled: never rings below zero
};

float EvaluateResampleKernel(ResampleKernel kernel, float x);

// The kernel mode 3 uses along one axis: the B-spline unless the axis shrinks, then Mitchell (or its
// non-negative form for HDR formats).
ResampleKernel ChooseResampleKernel(TextureFormat format, int sourceSize, int destSize);

// The format mode 3 filters in for a source and destination format, or kTexFormatNone.
TextureFormat ChooseResampleWorkingFormat(TextureFormat source, TextureFormat dest);

// Resamples between two images of one working format with the kernels mode 3 chooses; false (nothing written)
// for a format without a channel layout, differing formats or missing pixels.
bool ResampleImage(const BitmapView& source, const BitmapView& dest, bool sRGB);

// The two back ends with the kernels given, for tests and benchmarks that pin them. The library refuses the
// non-negative Mitchell kernel (false, nothing written); the separable resampler takes every kernel.
bool ResampleImageWithLibrary(const BitmapView& source, const BitmapView& dest, bool sRGB,
                              ResampleKernel horizontal, ResampleKernel vertical);
bool ResampleImageSeparable(const BitmapView& source, const BitmapView& dest, bool sRGB,
                            ResampleKernel horizontal, ResampleKernel vertical);
