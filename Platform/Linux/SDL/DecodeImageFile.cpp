// DecodeImageFile and the GL context hooks; the master and current contexts are the device's main record.
#include "Platform/Linux/SDL/DecodeImageFile.h"

#include "Platform/Linux/SDL/SDLFacade.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GLContextRecord.h"
#include "Runtime/Graphics/Image/PngReader.h"

#include <cstdlib>

namespace
{
size_t ReadFromFile(void* userData, void* buffer, size_t length)
{
    return std::fread(buffer, 1, length, static_cast<FILE*>(userData));
}
} // namespace

void DecodeImageFile(FILE* file, uint8_t** pixels, uint8_t** mask, int* width, int* height, int* stride, bool bgra)
{
    if (file == nullptr)
        return;
    PngReader reader;
    reader.Start(file, ReadFromFile);
    if (reader.HasError())
        return;
    const uint32_t w = reader.GetWidth();
    const uint32_t h = reader.GetHeight();
    // Sizes in size_t with a ceiling: a hostile header must not wrap the block size into a short allocation.
    if (w == 0 || h == 0 || w > kMaxDecodedImageSide || h > kMaxDecodedImageSide)
        return;
    const size_t rowBytes = size_t(w) * 4;
    if (rowBytes * h > kMaxDecodedImageBytes)
        return;
    uint8_t* decoded = static_cast<uint8_t*>(std::malloc(rowBytes * h));
    if (decoded == nullptr)
        return;
    if (!reader.Decode(decoded, rowBytes, 0, bgra ? kTexFormatBGRA32 : kTexFormatRGBA32))
    {
        std::free(decoded);
        return;
    }
    const size_t maskRowBytes = (size_t(w) + 7) / 8;
    uint8_t* bits = static_cast<uint8_t*>(std::calloc(maskRowBytes * h, 1));
    if (bits == nullptr)
    {
        std::free(decoded);
        return;
    }
    if (reader.GetColorType() == 2)
    {
        for (size_t i = 0; i < maskRowBytes * h; ++i)
            bits[i] = 0xFF;
    }
    else
    {
        for (size_t y = 0; y < h; ++y)
        {
            const uint8_t* row = decoded + y * rowBytes;
            uint8_t* maskRow = bits + y * maskRowBytes;
            for (size_t x = 0; x < w; ++x)
                if (row[x * 4 + 3] != 0)
                    maskRow[x >> 3] |= static_cast<uint8_t>(1u << (x & 7));
        }
    }
    *pixels = decoded;
    *mask = bits;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    *stride = static_cast<int>(rowBytes);
}

bool IsMasterGraphicsContextValid() { return GetMainGLContextRecord() != nullptr; }

void DestroyMasterGraphicsContext()
{
    GLContextRecord* record = GetMainGLContextRecord();
    if (record == nullptr)
        return;
    DestroyGLContextRecord(record);
}

bool CheckGraphicsContextLost(bool& lost)
{
    lost = false;
    return true;
}

bool ActivateCurrentGraphicsContext()
{
    GLContextRecord* record = GetMainGLContextRecord();
    if (record == nullptr || record->context == nullptr)
        return false;
    return MakeGLContextCurrent(static_cast<SDL_Window*>(record->window), record->context);
}

void ReleaseGraphicsContext()
{
    if (GetGfxThreadingMode() != kGfxThreadingModeDirect)
        MakeGLContextCurrent(nullptr, nullptr);
}

void PresentGraphicsContext()
{
    GLContextRecord* record = GetMainGLContextRecord();
    if (record != nullptr)
        SwapGLWindow(static_cast<SDL_Window*>(record->window));
}
