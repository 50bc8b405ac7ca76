// BaseVideoTexture: the base of the textures whose frames come from a video source (movies, webcams). It
// holds the 32-bit frame buffer the source writes into, the playing state, and the registry through which
// every video texture is polled once per frame. The device texture it uploads to arrives with the textures.
#pragma once

#include <cstddef>
#include <cstdint>

class BaseVideoTexture
{
public:
    BaseVideoTexture();
    virtual ~BaseVideoTexture();
    BaseVideoTexture(const BaseVideoTexture&) = delete;
    BaseVideoTexture& operator=(const BaseVideoTexture&) = delete;

    // Stores the size and allocates the frame buffer (4 bytes per pixel, one spare row, zeroed). False, with no
    // buffer, for a size outside 1..kMaxVideoTextureSize or when memory runs out.
    virtual bool AllocateFrameBuffer(int width, int height);
    virtual void FreeFrameBuffer();
    virtual uint8_t* GetFrameBuffer() { return m_FrameBuffer; }
    // Hands the frame buffer to the device texture and sets didUpdateThisFrame.
    virtual void UploadFrame();
    // The per-frame poll of the source; called only while playing.
    virtual void UpdateFrame() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }

    // A packed YUYV (4:2:2) frame of the texture's size, rows sourceStride bytes apart, written as 32-bit pixels
    // (bytes A, R, G, B; alpha 255) with the first source row into the last buffer row. Nothing is written when
    // there is no buffer or the source holds fewer than the frame's bytes.
    void ConvertYUYVFrame(const uint8_t* source, size_t sourceStride, size_t sourceBytes);

    // Once per frame: clears didUpdateThisFrame of every video texture, then polls each one that is playing.
    static void UpdateAllFrames();

    int GetDataWidth() const { return m_Width; }
    int GetDataHeight() const { return m_Height; }
    bool IsPlaying() const { return m_IsPlaying; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    // Frames handed to the device texture so far.
    uint32_t GetUploadedFrameCount() const { return m_UploadedFrames; }

    static const int kMaxVideoTextureSize = 16384;

protected:
    uint8_t* m_FrameBuffer = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    uint32_t m_UploadedFrames = 0;
};
