#include "Modules/Video/BaseVideoTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// The video textures alive; polled on the main thread, joined and left from wherever they are made.
Mutex s_VideoTexturesMutex;
std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*>* s_List = new std::vector<BaseVideoTexture*>();
    return *s_List;
}

uint8_t ClampToByte(int value)
{
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// ITU-R BT.601 studio-range YUV to RGB in integer arithmetic.
void WritePixel(uint8_t* out, int y, int u, int v)
{
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    out[0] = 255;
    out[1] = ClampToByte((c + 409 * e + 128) >> 8);
    out[2] = ClampToByte((c - 100 * d - 208 * e + 128) >> 8);
    out[3] = ClampToByte((c + 516 * d + 128) >> 8);
}
} // namespace

BaseVideoTexture::BaseVideoTexture()
{
    Mutex::AutoLock lock(s_VideoTexturesMutex);
    VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeFrameBuffer();
    Mutex::AutoLock lock(s_VideoTexturesMutex);
    std::vector<BaseVideoTexture*>& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool BaseVideoTexture::AllocateFrameBuffer(int width, int height)
{
    FreeFrameBuffer();
    if (width < 1 || height < 1 || width > kMaxVideoTextureSize || height > kMaxVideoTextureSize)
        return false;
    const size_t bytes = size_t(width) * size_t(height + 1) * 4;
    m_FrameBuffer = static_cast<uint8_t*>(TOLVO_MALLOC(kMemVideo, bytes));
    if (m_FrameBuffer == nullptr)
        return false;
    std::memset(m_FrameBuffer, 0, bytes);
    m_Width = width;
    m_Height = height;
    return true;
}

void BaseVideoTexture::FreeFrameBuffer()
{
    if (m_FrameBuffer != nullptr)
        TOLVO_FREE(kMemVideo, m_FrameBuffer);
    m_FrameBuffer = nullptr;
    m_Width = 0;
    m_Height = 0;
}

void BaseVideoTexture::UploadFrame()
{
    if (m_FrameBuffer == nullptr)
        return;
    ++m_UploadedFrames;
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::ConvertYUYVFrame(const uint8_t* source, size_t sourceStride, size_t sourceBytes)
{
    if (m_FrameBuffer == nullptr || source == nullptr)
        return;
    const size_t rowBytes = (size_t(m_Width) + 1) / 2 * 4;
    if (sourceStride < rowBytes || sourceBytes < sourceStride * size_t(m_Height - 1) + rowBytes)
        return;
    for (int row = 0; row < m_Height; ++row)
    {
        const uint8_t* in = source + size_t(row) * sourceStride;
        uint8_t* out = m_FrameBuffer + size_t(m_Height - 1 - row) * size_t(m_Width) * 4;
        for (int x = 0; x < m_Width; x += 2, in += 4, out += 8)
        {
            WritePixel(out, in[0], in[1], in[3]);
            if (x + 1 < m_Width)
                WritePixel(out + 4, in[2], in[1], in[3]);
        }
    }
}

void BaseVideoTexture::UpdateAllFrames()
{
    std::vector<BaseVideoTexture*> textures;
    {
        Mutex::AutoLock lock(s_VideoTexturesMutex);
        textures = VideoTextures();
    }
    for (BaseVideoTexture* texture : textures)
        texture->m_DidUpdateThisFrame = false;
    for (BaseVideoTexture* texture : textures)
    {
        if (texture->m_IsPlaying)
            texture->UpdateFrame();
    }
}
