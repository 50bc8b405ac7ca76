// Blits between BitmapViews: same-format copies, row-by-row conversion through the converter tables, nearest
// and bilinear scaling with cached converted rows, and the float path for float and half images. The
// destination is written only after every row function the blit needs has been found.
#pragma once

#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/PixelConverters.h"

enum BlitMode
{
    kBlitNoScale = 0,
    kBlitScaleNearest = 1,
    kBlitScaleBilinear = 2,
};

constexpr const char* kRemappingNotSupportedMessage = "Remapping between formats %d -> %d is not supported";
constexpr const char* kFloatBlitDifferentFormatsMessage =
    "Bilinear floating-point blitter is not supported for different pixel formats";
constexpr const char* kClearFloatImagesMessage = "Clearing float images not supported in player";

void BlitImageCore(const BitmapView& source, const BitmapView& dest, int mode);
void BlitFloatImage(const BitmapView& source, const BitmapView& dest, int mode);
void ScaleFloatImage(const BitmapView& source, const BitmapView& dest);
void ConvertFromFloatImage(const BitmapView& source, const BitmapView& dest);
void ConvertToFloatImage(const BitmapView& source, const BitmapView& dest);
void ConvertImageRows(const BitmapView& dest, const BitmapView& source, PixelConverterChain& chain);

// 16.16 fixed-point stepping along one axis, in 64 bits so sizes above 32767 step correctly.
struct BlitStepping
{
    uint64_t start;
    uint64_t step;
};
BlitStepping ComputeBilinearStepping(int sourceSize, int destSize);
BlitStepping ComputeNearestStepping(int sourceSize, int destSize);
