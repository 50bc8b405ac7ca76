// Row functions over uncompressed integer pixels: the converter table (every format to and from the ARGB32
// hub plus a few direct pairs), the nearest and bilinear row scalers, and converter chains that go through
// ARGB32 where no direct converter exists. Filled at compile time; read-only and shared by all threads.
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"

#include <array>
#include <cstdint>

struct PixelRowJob
{
    uint8_t* dest;
    const uint8_t* source;
    const uint8_t* source2; // the lower source row of bilinear scalers
    uint8_t destBytesPerPixel;
    uint8_t sourceBytesPerPixel;
    uint32_t count;
    // 16.16 fixed point source x of the first pixel and its advance per pixel (scalers only). Held in 64 bits
    // so that rows wider than 32767 pixels step without overflow; the low 32 bits are the 16.16 values.
    uint64_t xStart;
    uint64_t xStep;
    // Weight of source2: 0..65535 for the integer scalers, [0, 1) for the float ones.
    union
    {
        uint32_t integer;
        float real;
    } yFraction;
    // Pixels in each source row; the right neighbour of the last column is that column itself.
    uint32_t sourceWidth;
};

using PixelRowFunction = void (*)(const PixelRowJob* job);

struct PixelRowCall
{
    void (*invoker)(const PixelRowJob* job, const void* target) = nullptr;
    const void* target = nullptr;

    bool IsNull() const { return invoker == nullptr; }
    void operator()(const PixelRowJob* job) const { invoker(job, target); }
};

PixelRowCall MakePlainRowCall(PixelRowFunction function);

enum PixelRowFunctionKind
{
    kPixelRowConvert = 0,
    kPixelRowScaleNearest = 1,
    kPixelRowScaleBilinear = 2,
};

// The compact index of the 14 integer formats; 0 for any other value.
int GetPixelFormatIndex(TextureFormat format);
PixelRowCall GetPixelRowFunction(TextureFormat source, TextureFormat dest, int kind);
bool HasDirectPixelConverter(TextureFormat source, TextureFormat dest);

struct PixelConverterChain
{
    bool viaIntermediate = false;
    PixelRowCall first;
    PixelRowCall second;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    int intermediateBytesPerPixel = 0;

    PixelConverterChain() = default;
    ~PixelConverterChain() { FreeBuffer(); }
    PixelConverterChain(const PixelConverterChain&) = delete;
    PixelConverterChain& operator=(const PixelConverterChain&) = delete;

    bool HasNullStep() const { return first.IsNull() || (viaIntermediate && second.IsNull()); }
    // Converts count pixels of one row; false when the intermediate row cannot be allocated.
    bool Run(uint8_t* dest, const uint8_t* source, uint32_t count, int destBytesPerPixel, int sourceBytesPerPixel);
    void FreeBuffer();
};

void MakePixelConverterChain(PixelConverterChain& chain, TextureFormat source, TextureFormat dest);
// A two-step chain through ARGB32 from explicit steps (the float blit's).
void MakeTwoStepPixelConverterChain(PixelConverterChain& chain, PixelRowCall first, PixelRowCall second);
void MakeOneStepPixelConverterChain(PixelConverterChain& chain, PixelRowCall only);

// Row i of trunc(i * 0.299f), trunc(i * 0.587f), trunc(i * 0.114f), 0 in single precision; built at compile
// time so every thread sees it complete.
using LuminanceWeightTable = std::array<std::array<uint8_t, 4>, 256>;
extern const LuminanceWeightTable kLuminanceWeightTable;
