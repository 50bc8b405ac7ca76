// Block-grid copies of compressed images.
#include "Runtime/Graphics/Image/CompressedBlockCopy.h"

#include <algorithm>
#include <cstring>

void CopyCompressedBlocks(const uint8_t* src, int srcBlocksX, int srcBlocksY, uint8_t* dst, int dstBlocksX,
                          int dstBlocksY, int blockBytes, bool zeroPadding)
{
    if (dst == nullptr || dstBlocksX <= 0 || dstBlocksY <= 0 || blockBytes <= 0)
        return;
    const int copyX = src != nullptr ? std::clamp(srcBlocksX, 0, dstBlocksX) : 0;
    const int copyY = src != nullptr ? std::clamp(srcBlocksY, 0, dstBlocksY) : 0;
    const size_t dstRow = size_t(dstBlocksX) * size_t(blockBytes);
    const size_t srcRow = size_t(std::max(srcBlocksX, 0)) * size_t(blockBytes);
    const size_t copyBytes = size_t(copyX) * size_t(blockBytes);
    for (int y = 0; y < dstBlocksY; ++y)
    {
        uint8_t* row = dst + size_t(y) * dstRow;
        if (y < copyY)
        {
            std::memcpy(row, src + size_t(y) * srcRow, copyBytes);
            if (zeroPadding)
                std::memset(row + copyBytes, 0, dstRow - copyBytes);
        }
        else if (zeroPadding)
            std::memset(row, 0, dstRow);
    }
}
