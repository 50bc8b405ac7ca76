// Software decoding of block-compressed texture images (DXT1/3/5, BC4, BC5, and BC6H/BC7 through their own
// decoders) into uncompressed pixels, for pixel reads, image extraction and devices that cannot sample the
// compressed format. One 2D image (one mip level of one face or slice) per call.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

// Decodes a width x height image of srcFormat into dst, whose rows are dstWidth pixels. Every block writes all
// its 16 pixels, so dst must be at least the block-rounded size: a smaller dstWidth or dstHeight is refused.
// Returns false, writing nothing, for formats without a software decoder and for a too-small destination;
// true otherwise (also when the image has no blocks). dstFormat matters only for BC6H.
bool DecompressTextureImage(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, const uint8_t* src,
                            int dstWidth, int dstHeight, void* dst);
// The same, taking the (unused) mip level of the image.
bool DecompressTextureImage(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, int mipLevel,
                            const uint8_t* src, int dstWidth, int dstHeight, void* dst);

// True when the format is block-compressed and the device cannot sample its device format (the sRGB one when
// asked and there is one) as it stands, without falling back to another format.
bool NeedsSoftwareDecompression(TextureFormat format, bool sRGB);

// Prints the console warning of the format's family that the texture is decompressed on the CPU.
void PrintTextureDecompressionWarning(TextureFormat format);

// The console lines of PrintTextureDecompressionWarning.
extern const char* const kDXTDecompressionWarning;
extern const char* const kBC6HBC7DecompressionWarning;
extern const char* const kBC4BC5DecompressionWarning;
extern const char* const kCrunchDecompressionWarning;
extern const char* const kPVRTCDecompressionWarning;
extern const char* const kETCDecompressionWarning;
extern const char* const kEACDecompressionWarning;
extern const char* const kETC2DecompressionWarning;
extern const char* const kASTCDecompressionWarning;
extern const char* const kCompressedFormatDecompressionWarning; // printf format with the format number

// Family decoders over blocksY rows of blocksX tightly packed blocks into RGBA32 rows of dstWidth pixels.
void DecodeDXT1Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst);
void DecodeDXT3Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst);
void DecodeDXT5Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst);
// BC4 writes (v, 0, 0, 0); BC5 (twoChannels) writes (r, g, 0, 0).
void DecodeBC4BC5Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst, bool twoChannels);

// The four RGBA32 palette entries of a DXT1 colour block from its two RGB565 endpoints.
void BuildDXT1Palette(const uint16_t endpoints[2], uint8_t palette[16]);
