// A PNG reader over libpng that pulls its bytes through a callback: Start reads the header, Decode writes the
// pixels as 8-bit RGBA32 or BGRA32 rows, whatever the file's colour type and depth.
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstddef>
#include <cstdint>

class PngReader
{
public:
    // (user data, buffer, length) -> bytes read; fewer than asked is a truncated file.
    using ReadCallback = size_t (*)(void* userData, void* buffer, size_t length);

    PngReader();
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Reads the signature and the header; HasError tells whether it worked.
    void Start(void* userData, ReadCallback callback);
    // Writes height rows of stride bytes; format is kTexFormatRGBA32 or kTexFormatBGRA32. False on a decoding
    // error (the buffer may be partly written).
    bool Decode(void* buffer, size_t stride, int flags, TextureFormat format);

    bool HasError() const { return m_Error; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA.
    int GetColorType() const { return m_ColorType; }

    struct State;

private:
    State* m_State = nullptr;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    int m_ColorType = 0;
    bool m_Error = true;
};
