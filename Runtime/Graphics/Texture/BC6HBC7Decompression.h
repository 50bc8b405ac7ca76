// CPU decoders of the two BPTC block formats: BC7 (RGBA) and BC6H (HDR RGB, always read with the unsigned
// rules). Blocks decode to 16 float pixels; the image decoders store them as RGBA32, RGBAHalf or RGBAFloat.
// Used by the software texture decompression dispatcher.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

// Decodes one 16-byte BC7 block into 16 pixels (raster order) of R, G, B, A floats in [0, 1].
void DecodeBC7Block(float out[16][4], const uint8_t block[16]);
// Decodes one 16-byte BC6H block into 16 pixels of R, G, B floats (alpha 1), never negative.
void DecodeBC6HBlock(float out[16][4], const uint8_t block[16]);

// Clamps each channel to [0, 1] (NaN to 0), scales by 255 and truncates after adding 0.001.
void StoreColorAsRGBA32(uint8_t out[4], const float rgba[4]);

// The unsigned unquantisation of one BC6H endpoint component of the given precision to 16 bits.
int BC6HUnquantizeUnsigned(int value, int bits);
// Scales an interpolated 16-bit value to the largest finite half (its bit pattern).
inline int BC6HFinishUnquantizeUnsigned(int value) { return (value * 31) >> 6; }

// Image decoders: blocksY rows of blocksX tightly packed 16-byte blocks; dstWidth is the destination row
// length in pixels. BC7 writes RGBA32. BC6H writes RGBAHalf for dstFormat 17, RGBAFloat for 20 and clamped
// RGBA32 for any other value.
void DecodeBC7Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, uint8_t* dst);
void DecodeBC6HImage(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst,
                     TextureFormat dstFormat);
