// Conversion of whole images between device formats, as device back ends do when a format is not usable.
#pragma once

#include "Runtime/GfxDevice/GraphicsFormat.h"

#include <cstdint>

// Converts imageCount images of width x height from srcFormat into dstFormat, destination rows dstRowBytes
// apart. Uncompressed sources go through the image blit; a compressed source is one image decoded on the CPU
// into RGBA32 (BC6H also into half or float RGBA). False when nothing could be converted: a format the blit
// cannot address, or a compressed format without a software decoder or into another destination layout.
bool ConvertGfxFormatImages(GfxFormat srcFormat, const uint8_t* src, GfxFormat dstFormat, uint8_t* dst,
                            int dstRowBytes, int width, int height, int imageCount);
bool ConvertGfxFormatImagesPacked(GfxFormat srcFormat, const uint8_t* src, GfxFormat dstFormat, uint8_t* dst,
                                  int width, int height, int imageCount);
