// Copies of block-compressed images between block grids of different sizes (upload padding, atlases).
#pragma once

#include <cstdint>

// Copies the blocks of a srcBlocksX x srcBlocksY grid into the top-left of a dstBlocksX x dstBlocksY grid;
// with zeroPadding the blocks outside the source are zeroed, else left as they are.
void CopyCompressedBlocks(const uint8_t* src, int srcBlocksX, int srcBlocksY, uint8_t* dst, int dstBlocksX,
                          int dstBlocksY, int blockBytes, bool zeroPadding);
