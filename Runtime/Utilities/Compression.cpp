// The codec factory: stored method number to codec object.
#include "Runtime/Utilities/Compression.h"

#include <atomic>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/LZ4Codec.h"
#include "Runtime/Utilities/LZMADecompressor.h"

const char* const kCompressingNotSupportedMessage = "Compressing this format (%d) is not supported on this platform.";
const char* const kDecompressingNotSupportedMessage =
    "Decompressing this format (%d) is not supported on this platform.";

namespace
{
template <class Codec>
Codec* NewCodec(MemoryLabel label)
{
    static_assert(alignof(Codec) <= 16, "codecs are allocated 16-byte aligned");
    return new (NewWithLabel(sizeof(Codec), label, 16, __FILE__, __LINE__)) Codec();
}

std::atomic<ExtraCompressorMaker> s_ExtraCompressorMaker{nullptr};

void ReportUnsupported(const char* format, CompressionType type)
{
    const CoreString message = Format(format, static_cast<int>(type));
    ReportLogMessage(message.c_str(), kLogModeError, __FILE__, __LINE__);
}
} // namespace

Compressor* CreateCompressor(CompressionType type, MemoryLabel label)
{
    switch (type)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLZ4:
        return NewCodec<LZ4Compressor>(label);
    default:
        if (ExtraCompressorMaker maker = s_ExtraCompressorMaker.load(std::memory_order_acquire))
            if (Compressor* compressor = maker(type, label))
                return compressor;
        ReportUnsupported(kCompressingNotSupportedMessage, type);
        return nullptr;
    }
}

Decompressor* CreateDecompressor(CompressionType type, MemoryLabel label)
{
    switch (type)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLZMA:
        return NewCodec<LZMADecompressor>(label);
    case kCompressionLZ4:
    case kCompressionLZ4HC: // LZ4HC output is ordinary LZ4 data
        return NewCodec<LZ4Decompressor>(label);
    default:
        ReportUnsupported(kDecompressingNotSupportedMessage, type);
        return nullptr;
    }
}

void SetExtraCompressorMaker(ExtraCompressorMaker maker)
{
    s_ExtraCompressorMaker.store(maker, std::memory_order_release);
}
