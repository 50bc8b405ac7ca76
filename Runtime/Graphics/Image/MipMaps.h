// Mip chains of uncompressed images built in place: each level from the one before, 2D levels with the
// bilinear blit, volume levels by also averaging pairs of reduced slices.
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"

constexpr const char* kInvalidMipMapSizeMessage = "Invalid width (%d) or height (%d) used for creating mipmaps.";

// `data` holds level 0 and room for every further level behind it.
void CreateMipMapChain(void* data, int width, int height, int depth, TextureFormat format);
