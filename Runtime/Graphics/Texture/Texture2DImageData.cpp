// The shared CPU image block of 2D textures and its image extraction and block copies for the upload.
#include "Runtime/Graphics/Texture/Texture2DImageData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/CompressedBlockCopy.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
int CeilLog2(int value)
{
    int log = 0;
    while (log < 31 && (1 << log) < value)
        ++log;
    return log;
}
} // namespace

Texture2DImageData* NewTexture2DImageData(MemoryLabel label)
{
    void* memory = MallocWithLabel(sizeof(Texture2DImageData), alignof(Texture2DImageData), kMemTexture,
                                   kAllocateOptionNone, __FILE__, __LINE__);
    Texture2DImageData* block = new (memory) Texture2DImageData();
    block->m_Label = label;
    return block;
}

Texture2DImageData::~Texture2DImageData() { FreeStorage(); }

void Texture2DImageData::SetLayout(MemoryLabel label, int width, int height, TextureFormat format, int imageSize,
                                   int imageCount, int mipCount)
{
    FreeStorage();
    m_Label = label;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_ImageSize = imageSize;
    m_ImageCount = imageCount;
    m_MipCount = mipCount;
}

void Texture2DImageData::FreeStorage()
{
    if (m_OwnsStorage && m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
    m_Data = nullptr;
    m_StorageSize = 0;
    m_OwnsStorage = false;
}

void Texture2DImageData::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~Texture2DImageData();
    // Blocks live under "Texture" whatever label their pixels carry.
    FreeWithLabel(this, kMemTexture);
}

bool Texture2DImageData::Init(MemoryLabel label, int width, int height, TextureFormat format, int imageSize,
                              int imageCount, int mipCount, bool fill, bool allocate)
{
    SetLayout(label, width, height, format, imageSize, imageCount, mipCount);
    if (!allocate)
        return true;
    if (imageSize < 0 || imageCount < 0)
        return false;
    const int slack = IsCompressedTextureFormat(format) ? 0 : std::max(GetBytesPerPixel(format), 0);
    const uint64_t images = uint64_t(imageSize) * uint64_t(imageCount);
    const uint64_t bytes = images + uint64_t(slack);
    if (bytes > 0x7FFFFFFFu)
        return false;
    if (bytes == 0)
        return true;
    m_Data = static_cast<uint8_t*>(
        MallocWithLabel(size_t(bytes), 32, label, kAllocateOptionNone, __FILE__, __LINE__));
    m_StorageSize = size_t(bytes);
    m_OwnsStorage = true;
    // Unfilled storage is zeroed rather than left uninitialised: no stale bytes may reach the device.
    std::memset(m_Data, fill ? 0xCD : 0, m_StorageSize);
    return true;
}

void Texture2DImageData::InitWithExternalMemory(MemoryLabel label, int width, int height, TextureFormat format,
                                                int imageSize, int imageCount, int mipCount, uint8_t* data)
{
    SetLayout(label, width, height, format, imageSize, imageCount, mipCount);
    m_Data = data;
    m_StorageSize = data != nullptr ? size_t(std::max(imageSize, 0)) * size_t(std::max(imageCount, 0)) : 0;
    m_OwnsStorage = false;
}

Texture2DImageData* Texture2DImageData::Clone() const
{
    Texture2DImageData* copy = NewTexture2DImageData(kMemTexture);
    copy->Init(kMemTexture, m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_MipCount, false, false);
    if (m_Data != nullptr && m_StorageSize != 0)
    {
        copy->m_Data = static_cast<uint8_t*>(
            MallocWithLabel(m_StorageSize, 32, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(copy->m_Data, m_Data, m_StorageSize);
        copy->m_StorageSize = m_StorageSize;
        copy->m_OwnsStorage = true;
    }
    return copy;
}

bool Texture2DImageData::HasSameLayout(const Texture2DImageData& other) const
{
    return m_Width == other.m_Width && m_Height == other.m_Height && m_Format == other.m_Format &&
           m_ImageSize == other.m_ImageSize && m_ImageCount == other.m_ImageCount && m_MipCount == other.m_MipCount;
}

const uint8_t* Texture2DImageData::GetLevelBytes(int image, int mip, int& width, int& height) const
{
    if (m_Data == nullptr || image < 0 || image >= m_ImageCount || mip < 0 || mip >= std::max(m_MipCount, 1))
        return nullptr;
    width = MipLevelDimension(m_Width, mip);
    height = MipLevelDimension(m_Height, mip);
    const uint64_t offset =
        uint64_t(image) * uint64_t(m_ImageSize) + CalculateMipChainImageSize(m_Width, m_Height, m_Format, mip);
    const uint64_t size = CalculateImageSize(width, height, m_Format);
    return size != 0 && offset + size <= m_StorageSize ? m_Data + offset : nullptr;
}

bool Texture2DImageData::GetImage(BitmapView* out, int image, int mip) const
{
    int w = 0, h = 0;
    const uint8_t* level = IsCompressedTextureFormat(m_Format) ? nullptr : GetLevelBytes(image, mip, w, h);
    if (level == nullptr)
        return false;
    *out = BitmapView(w, h, GetRowBytesFromWidthAndFormat(w, m_Format), m_Format, const_cast<uint8_t*>(level));
    return true;
}

int ChooseMipLevelForSize(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
{
    const int byWidth = CeilLog2(sourceWidth) - CeilLog2(destWidth);
    const int byHeight = CeilLog2(sourceHeight) - CeilLog2(destHeight);
    return std::max(0, std::max(byWidth, byHeight));
}

namespace
{
// Repeats the last texel of every copied row to the right and the last copied row downward.
void FillBeyondCopiedArea(const BitmapView& dst, int copiedWidth, int copiedHeight)
{
    const int pixelBytes = GetBytesPerPixel(dst.GetFormat());
    if (pixelBytes <= 0 || copiedWidth <= 0 || copiedHeight <= 0)
        return;
    for (int y = 0; y < copiedHeight; ++y)
    {
        uint8_t* row = dst.GetRow(y);
        const uint8_t* last = row + size_t(copiedWidth - 1) * pixelBytes;
        for (int x = copiedWidth; x < dst.GetWidth(); ++x)
            std::memcpy(row + size_t(x) * pixelBytes, last, size_t(pixelBytes));
    }
    const size_t rowBytes = size_t(dst.GetWidth()) * pixelBytes;
    for (int y = copiedHeight; y < dst.GetHeight(); ++y)
        std::memcpy(dst.GetRow(y), dst.GetRow(copiedHeight - 1), rowBytes);
}
} // namespace

bool Texture2DImageData::ExtractImage(BitmapView* dst, int blitMode, bool chooseBestMip, int image) const
{
    if (dst == nullptr || !dst->HasPixels() || m_Data == nullptr || image < 0 || image >= m_ImageCount)
        return false;
    int mip = chooseBestMip ? ChooseMipLevelForSize(m_Width, m_Height, dst->GetWidth(), dst->GetHeight()) : 0;
    mip = std::min(mip, std::max(m_MipCount, 1) - 1);

    BitmapView source;
    Bitmap decoded;
    if (IsCompressedTextureFormat(m_Format))
    {
        int w = 0, h = 0;
        const uint8_t* level = GetLevelBytes(image, mip, w, h);
        if (level == nullptr)
            return false;
        const int multiple = GetTextureFormatSizeMultiple(m_Format);
        const int paddedW = (w + multiple - 1) / multiple * multiple, paddedH = (h + multiple - 1) / multiple * multiple;
        decoded = Bitmap(paddedW, paddedH, kTexFormatRGBA32);
        if (!DecompressTextureImage(m_Format, kTexFormatRGBA32, w, h, level, paddedW, paddedH,
                                    decoded.GetPixels()))
            return false;
        source = BitmapView(w, h, decoded.GetRowBytes(), kTexFormatRGBA32, decoded.GetPixels());
    }
    else if (!GetImage(&source, image, mip))
        return false;

    if (blitMode == 0)
    {
        const int w = std::min(source.GetWidth(), dst->GetWidth()), h = std::min(source.GetHeight(), dst->GetHeight());
        dst->ClipRect(0, 0, w, h).BlitImage(source.ClipRect(0, 0, w, h), 0);
        FillBeyondCopiedArea(*dst, w, h);
    }
    else
        dst->BlitImage(source, blitMode);
    return true;
}

bool Texture2DImageData::CopyBlocksToImage(uint8_t* dst, int dstWidth, int dstHeight, int image) const
{
    if (dst == nullptr || !IsCompressedTextureFormat(m_Format))
        return false;
    const int mip = std::min(ChooseMipLevelForSize(m_Width, m_Height, dstWidth, dstHeight), std::max(m_MipCount, 1) - 1);
    int w = 0, h = 0;
    const uint8_t* level = GetLevelBytes(image, mip, w, h);
    if (level == nullptr)
        return false;
    const int multiple = GetTextureFormatSizeMultiple(m_Format);
    const int blockBytes = int(CalculateImageSize(multiple, multiple, m_Format));
    CopyCompressedBlocks(level, (w + multiple - 1) / multiple, (h + multiple - 1) / multiple, dst,
                         (dstWidth + multiple - 1) / multiple, (dstHeight + multiple - 1) / multiple, blockBytes,
                         true);
    return true;
}
