// Image files to 32-bit pixels plus a 1-bit transparency mask (the window icon), and the OpenGL device's platform
// hooks for its SDL context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The largest image DecodeImageFile accepts: each side and the whole pixel block.
inline constexpr uint32_t kMaxDecodedImageSide = 16384;
inline constexpr size_t kMaxDecodedImageBytes = size_t(256) << 20;

// Decodes a PNG file from its current position. On success pixels (malloc'd, height rows of width x 4 bytes,
// RGBA or BGRA) and mask (calloc'd, height rows of (width + 7) / 8 bytes, least significant bit first, set
// where alpha is not 0) belong to the caller; on any failure every output keeps its value. The file is neither
// rewound nor closed.
void DecodeImageFile(FILE* file, uint8_t** pixels, uint8_t** mask, int* width, int* height, int* stride, bool bgra);

// The OpenGL device's context hooks on this platform.
bool IsMasterGraphicsContextValid();
void DestroyMasterGraphicsContext();
// The context is never lost here: lost = false, answer true.
bool CheckGraphicsContextLost(bool& lost);
bool ActivateCurrentGraphicsContext();
void ReleaseGraphicsContext();
void PresentGraphicsContext();
