// Run-time compression of 32-bit RGBA images to DXT1 or DXT5, block by block through stb_dxt. Used by texture
// compression on request and by image loading into DXT textures.
#pragma once

#include <cstdint>

// Compresses width x height RGBA32 pixels (rows width * 4 bytes apart) into ceil(width / 4) x ceil(height / 4)
// blocks in row-major order: 8 bytes each for DXT1, 16 for DXT5 (withAlpha). Blocks that stick out of the
// image are completed by repeating its edge pixels. dither asks for the library's dithering mode.
void CompressImageToDXT(int width, int height, const uint8_t* source, uint8_t* destination, bool withAlpha,
                        bool dither);
