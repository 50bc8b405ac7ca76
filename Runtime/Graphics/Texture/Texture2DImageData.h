// Texture2DImageData: the reference-counted, copy-on-write CPU image block of Texture2D and Cubemap. It holds
// imageCount images back to back, each with its mip chain; a block is never written while shared.
#pragma once

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class BitmapView;

class Texture2DImageData
{
public:
    Texture2DImageData() = default;
    Texture2DImageData(const Texture2DImageData&) = delete;
    Texture2DImageData& operator=(const Texture2DImageData&) = delete;

    // Sizes and allocates (imageSize x imageCount plus one pixel of slack) when `allocate`; fills 0xCD when
    // `fill`. False, with no storage, when the size does not fit.
    bool Init(MemoryLabel label, int width, int height, TextureFormat format, int imageSize, int imageCount,
              int mipCount, bool fill, bool allocate);
    // Borrows caller memory of imageSize x imageCount bytes; it is never freed by the block.
    void InitWithExternalMemory(MemoryLabel label, int width, int height, TextureFormat format, int imageSize,
                                int imageCount, int mipCount, uint8_t* data);
    // A new block (count 1) holding a copy of this one's layout and bytes.
    Texture2DImageData* Clone() const;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Safe from any thread; the last release frees the block.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    bool HasSameLayout(const Texture2DImageData& other) const;

    uint8_t* GetData() const { return m_Data; }
    // Bytes of storage (0 when the block has none); imageSize x imageCount bytes are the images.
    size_t GetStorageSize() const { return m_StorageSize; }
    size_t GetImagesByteSize() const { return size_t(m_ImageSize) * size_t(m_ImageCount); }
    MemoryLabel GetLabel() const { return m_Label; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    uint8_t* GetImageData(int image) const { return m_Data + size_t(image) * size_t(m_ImageSize); }

    // A view of level `mip` of image `image`; false for a block without bytes or of a block-compressed format.
    bool GetImage(BitmapView* out, int image, int mip) const;
    // Extracts image `image` into dst: with blit mode 2 scaled to dst's size, with mode 0 copied at the
    // source size into the top-left corner and the rest filled by repeating the last texel of each row and
    // the last row; block-compressed sources are decoded first. chooseBestMip starts from the level nearest
    // dst's size.
    bool ExtractImage(BitmapView* dst, int blitMode, bool chooseBestMip, int image) const;
    // Copies the blocks of the best-fitting level of image `image` into a block image of dstWidth x
    // dstHeight texels; block rows and block columns outside the source are zero.
    bool CopyBlocksToImage(uint8_t* dst, int dstWidth, int dstHeight, int image) const;

private:
    ~Texture2DImageData();
    void FreeStorage();
    // The bytes of level mip of image `image` with that level's size, or null when they lie outside storage.
    const uint8_t* GetLevelBytes(int image, int mip, int& width, int& height) const;
    // Frees the storage and records the layout.
    void SetLayout(MemoryLabel label, int width, int height, TextureFormat format, int imageSize, int imageCount,
                   int mipCount);

    MemoryLabel m_Label = kMemTexture;
    std::atomic<int32_t> m_RefCount{1};
    uint8_t* m_Data = nullptr;
    size_t m_StorageSize = 0;
    bool m_OwnsStorage = false;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = kTexFormatNone;
    int m_ImageSize = 0;
    int m_ImageCount = 0;
    int m_MipCount = 0;

    friend Texture2DImageData* NewTexture2DImageData(MemoryLabel label);
};

// A new empty block (count 1) allocated under "Texture" and recorded with `label`.
Texture2DImageData* NewTexture2DImageData(MemoryLabel label);

// The source level whose size best fits (destination width, destination height).
int ChooseMipLevelForSize(int sourceWidth, int sourceHeight, int destWidth, int destHeight);
