#include "Runtime/Graphics/Image/ImageBlit.h"

#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/FloatPixelConverters.h"
#include "Runtime/Graphics/SpriteRenderer/PixelFormatDesc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// The order in which a bilinear blit picks the format it scales in.
constexpr TextureFormat kBilinearWorkingFormats[] = {
    kTexFormatARGB32, kTexFormatABGR32,   kTexFormatBGRA32, kTexFormatRGBA32, kTexFormatRGB24, kTexFormatBGR24,
    kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatRG16, kTexFormatL8,
};

bool IsFloatOrHalf(TextureFormat format)
{
    return IsFloatTextureFormat(format) || IsHalfTextureFormat(format);
}

void ReportRemappingError(TextureFormat source, TextureFormat dest)
{
    ErrorString(Format(kRemappingNotSupportedMessage, int(source), int(dest)).c_str());
}

bool IsEmpty(const BitmapView& view)
{
    return view.GetWidth() <= 0 || view.GetHeight() <= 0 || !view.HasPixels();
}

void CopyRows(const BitmapView& source, const BitmapView& dest)
{
    const int rows = std::min(source.GetHeight(), dest.GetHeight());
    const size_t bytes =
        size_t(std::min(source.GetWidth(), dest.GetWidth())) * GetPixelFormatDesc(source.GetFormat())->bytesPerPixel;
    for (int i = 0; i < rows; ++i)
        std::memmove(dest.GetRow(i), source.GetRow(i), bytes);
}

TextureFormat ChooseWorkingFormat(TextureFormat source, TextureFormat dest, int mode, int sourceWidth, int destWidth)
{
    if (source == dest)
        return source;
    if (mode == kBlitScaleNearest)
        return sourceWidth > destWidth ? source : dest;
    for (TextureFormat candidate : kBilinearWorkingFormats)
    {
        if (candidate == source || candidate == dest)
            return candidate;
    }
    return TextureFormat(-1);
}

void ScaleIntegerImage(const BitmapView& source, const BitmapView& dest, int mode)
{
    const TextureFormat sf = source.GetFormat();
    const TextureFormat df = dest.GetFormat();
    TextureFormat m = ChooseWorkingFormat(sf, df, mode, source.GetWidth(), dest.GetWidth());
    const int kind = mode == kBlitScaleNearest ? kPixelRowScaleNearest : kPixelRowScaleBilinear;
    // Nearest scalers go by pixel size, bilinear ones by the converters' index; without one, scale in ARGB32.
    PixelRowCall scaler = GetPixelRowFunction(m, m, kind);
    if (scaler.IsNull())
    {
        m = kTexFormatARGB32;
        scaler = GetPixelRowFunction(m, m, kind);
    }

    PixelConverterChain input;
    PixelConverterChain output;
    const bool hasInput = m != sf;
    const bool hasOutput = m != df;
    if (hasInput)
        MakePixelConverterChain(input, sf, m);
    if (hasOutput)
        MakePixelConverterChain(output, m, df);
    if ((hasInput && input.HasNullStep()) || (hasOutput && output.HasNullStep()))
    {
        ReportRemappingError(sf, df);
        return;
    }

    const BlitStepping sx = mode == kBlitScaleNearest ? ComputeNearestStepping(source.GetWidth(), dest.GetWidth())
                                                       : ComputeBilinearStepping(source.GetWidth(), dest.GetWidth());
    const BlitStepping sy = mode == kBlitScaleNearest ? ComputeNearestStepping(source.GetHeight(), dest.GetHeight())
                                                       : ComputeBilinearStepping(source.GetHeight(), dest.GetHeight());

    const int mBytes = GetBytesPerPixel(m);
    const size_t rowPixels = size_t(std::max(source.GetWidth(), dest.GetWidth())) + 1;
    const size_t rowBytes = rowPixels * size_t(mBytes);
    const int inputBuffers = hasInput ? (mode == kBlitScaleBilinear ? 2 : 1) : 0;
    const int buffers = inputBuffers + (hasOutput ? 1 : 0);
    std::unique_ptr<uint8_t[]> block;
    if (buffers > 0)
    {
        block.reset(new (std::nothrow) uint8_t[rowBytes * size_t(buffers)]());
        if (!block)
            return;
    }
    uint8_t* slots[2] = {block.get(), inputBuffers == 2 ? block.get() + rowBytes : nullptr};
    int64_t slotRows[2] = {-1, -1};
    uint8_t* scaled = hasOutput ? block.get() + rowBytes * size_t(inputBuffers) : nullptr;

    const int64_t lastRow = source.GetHeight() - 1;
    const int sBytes = GetBytesPerPixel(sf);
    const int dBytes = GetBytesPerPixel(df);
    auto convertInto = [&](int slot, int64_t row) {
        input.Run(slots[slot], source.GetRow(int(row)), uint32_t(source.GetWidth()), mBytes, sBytes);
        slotRows[slot] = row;
    };

    for (int i = 0; i < dest.GetHeight(); ++i)
    {
        const uint64_t y = sy.start + uint64_t(i) * sy.step;
        const int64_t r0 = std::min<int64_t>(int64_t(y >> 16), lastRow);
        const int64_t r1 = r0 + 1 <= lastRow ? r0 + 1 : r0;
        const uint8_t* upper;
        const uint8_t* lower;
        if (hasInput)
        {
            if (slotRows[0] != r0)
            {
                if (slots[1] != nullptr && slotRows[1] == r0)
                {
                    std::swap(slots[0], slots[1]);
                    std::swap(slotRows[0], slotRows[1]);
                }
                else
                    convertInto(0, r0);
            }
            if (slots[1] != nullptr && slotRows[1] != r1)
            {
                if (r1 == r0)
                {
                    // One row serves both: copy the converted row rather than converting it twice.
                    std::memcpy(slots[1], slots[0], rowBytes);
                    slotRows[1] = r1;
                }
                else
                    convertInto(1, r1);
            }
            upper = slots[0];
            lower = slots[1] != nullptr ? slots[1] : slots[0];
        }
        else
        {
            upper = source.GetRow(int(r0));
            lower = source.GetRow(int(r1));
        }

        PixelRowJob job = {};
        job.dest = hasOutput ? scaled : dest.GetRow(i);
        job.source = upper;
        job.source2 = lower;
        job.destBytesPerPixel = uint8_t(mBytes);
        job.sourceBytesPerPixel = uint8_t(mBytes);
        job.count = uint32_t(dest.GetWidth());
        job.xStart = sx.start;
        job.xStep = sx.step;
        job.yFraction.integer = uint32_t(y & 0xFFFF);
        job.sourceWidth = uint32_t(source.GetWidth());
        scaler(&job);
        if (hasOutput)
            output.Run(dest.GetRow(i), scaled, uint32_t(dest.GetWidth()), dBytes, mBytes);
    }
}
} // namespace

BlitStepping ComputeBilinearStepping(int sourceSize, int destSize)
{
    if (destSize < sourceSize)
    {
        const uint64_t step = (uint64_t(sourceSize) << 16) / uint64_t(destSize);
        return {(step >> 1) - 0x8000, step};
    }
    const uint64_t divisor = destSize > 1 ? uint64_t(destSize - 1) : 1;
    return {0, (uint64_t(sourceSize - 1) << 16) / divisor};
}

BlitStepping ComputeNearestStepping(int sourceSize, int destSize)
{
    const uint64_t step = (uint64_t(sourceSize) << 16) / uint64_t(destSize);
    return {step >> 1, step};
}

void BlitImageCore(const BitmapView& source, const BitmapView& dest, int mode)
{
    if (IsEmpty(source) || IsEmpty(dest))
        return;
    const bool sizesDiffer = source.GetWidth() != dest.GetWidth() || source.GetHeight() != dest.GetHeight();
    const bool scale = sizesDiffer && (mode == kBlitScaleNearest || mode == kBlitScaleBilinear);
    const TextureFormat sf = source.GetFormat();
    const TextureFormat df = dest.GetFormat();
    if (!scale && sf == df)
    {
        CopyRows(source, dest);
        return;
    }
    if (IsFloatOrHalf(sf) || IsFloatOrHalf(df))
    {
        BlitFloatImage(source, dest, mode);
        return;
    }
    if (scale)
    {
        ScaleIntegerImage(source, dest, mode);
        return;
    }
    PixelConverterChain chain;
    MakePixelConverterChain(chain, sf, df);
    if (chain.HasNullStep())
    {
        ReportRemappingError(sf, df);
        return;
    }
    ConvertImageRows(dest, source, chain);
}

void ConvertImageRows(const BitmapView& dest, const BitmapView& source, PixelConverterChain& chain)
{
    const int rows = std::min(source.GetHeight(), dest.GetHeight());
    const uint32_t count = uint32_t(std::min(source.GetWidth(), dest.GetWidth()));
    const int destBytes = GetBytesPerPixel(dest.GetFormat());
    const int sourceBytes = GetBytesPerPixel(source.GetFormat());
    for (int i = 0; i < rows; ++i)
    {
        if (!chain.Run(dest.GetRow(i), source.GetRow(i), count, destBytes, sourceBytes))
            break;
    }
    chain.FreeBuffer();
}

void BlitFloatImage(const BitmapView& source, const BitmapView& dest, int mode)
{
    if (IsEmpty(source) || IsEmpty(dest))
        return;
    const bool sizesDiffer = source.GetWidth() != dest.GetWidth() || source.GetHeight() != dest.GetHeight();
    const bool scale = sizesDiffer && (mode == kBlitScaleNearest || mode == kBlitScaleBilinear);
    const bool sourceFloat = IsFloatOrHalf(source.GetFormat());
    const bool destFloat = IsFloatOrHalf(dest.GetFormat());
    if (sourceFloat && destFloat)
    {
        if (scale)
        {
            ScaleFloatImage(source, dest);
            return;
        }
        if (source.GetFormat() == dest.GetFormat())
        {
            CopyRows(source, dest);
            return;
        }
        PixelConverterChain chain;
        MakeOneStepPixelConverterChain(chain, GetFloatConverter(source.GetFormat(), dest.GetFormat()));
        ConvertImageRows(dest, source, chain);
    }
    else if (sourceFloat)
    {
        if (!scale)
        {
            ConvertFromFloatImage(source, dest);
            return;
        }
        Bitmap temporary(dest.GetWidth(), dest.GetHeight(), source.GetFormat());
        if (!temporary.HasPixels())
            return;
        ScaleFloatImage(source, temporary);
        ConvertFromFloatImage(temporary, dest);
    }
    else if (destFloat)
    {
        if (!scale)
        {
            ConvertToFloatImage(source, dest);
            return;
        }
        Bitmap temporary(source.GetWidth(), source.GetHeight(), dest.GetFormat());
        if (!temporary.HasPixels())
            return;
        ConvertToFloatImage(source, temporary);
        ScaleFloatImage(temporary, dest);
    }
    else
        BlitImageCore(source, dest, mode);
}

void ScaleFloatImage(const BitmapView& source, const BitmapView& dest)
{
    if (source.GetFormat() != dest.GetFormat())
    {
        ErrorString(kFloatBlitDifferentFormatsMessage);
        return;
    }
    const PixelRowCall scaler = GetFloatBilinearScaler(source.GetFormat());
    if (scaler.IsNull() || IsEmpty(source) || IsEmpty(dest))
        return;
    const BlitStepping sx = ComputeBilinearStepping(source.GetWidth(), dest.GetWidth());
    const BlitStepping sy = ComputeBilinearStepping(source.GetHeight(), dest.GetHeight());
    const int64_t lastRow = source.GetHeight() - 1;
    const int bytes = GetBytesPerPixel(source.GetFormat());
    for (int i = 0; i < dest.GetHeight(); ++i)
    {
        const uint64_t y = sy.start + uint64_t(i) * sy.step;
        const int64_t r0 = std::min<int64_t>(int64_t(y >> 16), lastRow);
        const int64_t r1 = r0 < lastRow ? r0 + 1 : r0;
        PixelRowJob job = {};
        job.dest = dest.GetRow(i);
        job.source = source.GetRow(int(r0));
        job.source2 = source.GetRow(int(r1));
        job.destBytesPerPixel = uint8_t(bytes);
        job.sourceBytesPerPixel = uint8_t(bytes);
        job.count = uint32_t(dest.GetWidth());
        job.xStart = sx.start;
        job.xStep = sx.step;
        job.yFraction.real = float(uint32_t(y & 0xFFFF)) * (1.0f / 65536.0f);
        job.sourceWidth = uint32_t(source.GetWidth());
        scaler(&job);
    }
}

namespace
{
void RunFloatIntegerChain(const BitmapView& source, const BitmapView& dest, PixelConverterChain& chain)
{
    if (chain.HasNullStep())
    {
        ReportRemappingError(source.GetFormat(), dest.GetFormat());
        return;
    }
    ConvertImageRows(dest, source, chain);
}
} // namespace

void ConvertFromFloatImage(const BitmapView& source, const BitmapView& dest)
{
    PixelConverterChain chain;
    const PixelRowCall toARGB32 = GetFloatToARGB32Converter(source.GetFormat());
    if (dest.GetFormat() == kTexFormatARGB32)
        MakeOneStepPixelConverterChain(chain, toARGB32);
    else
        MakeTwoStepPixelConverterChain(chain, toARGB32,
                                       GetPixelRowFunction(kTexFormatARGB32, dest.GetFormat(), kPixelRowConvert));
    RunFloatIntegerChain(source, dest, chain);
}

void ConvertToFloatImage(const BitmapView& source, const BitmapView& dest)
{
    PixelConverterChain chain;
    const PixelRowCall fromARGB32 = GetARGB32ToFloatConverter(dest.GetFormat());
    if (source.GetFormat() == kTexFormatARGB32)
        MakeOneStepPixelConverterChain(chain, fromARGB32);
    else
        MakeTwoStepPixelConverterChain(
            chain, GetPixelRowFunction(source.GetFormat(), kTexFormatARGB32, kPixelRowConvert), fromARGB32);
    RunFloatIntegerChain(source, dest, chain);
}
