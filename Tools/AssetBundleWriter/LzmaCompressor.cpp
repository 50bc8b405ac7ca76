#include "Tools/AssetBundleWriter/LzmaCompressor.h"

#include <lzma.h>

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
bool MakeFilters(lzma_options_lzma& options, lzma_filter (&filters)[2])
{
    if (lzma_lzma_preset(&options, 6))
        return false;
    if (options.dict_size > LzmaCompressor::kDictionarySize)
        options.dict_size = LzmaCompressor::kDictionarySize;
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = &options;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    return true;
}

// The per-stream encoder: liblzma's raw LZMA1 encoder and how far the property bytes have been handed out.
struct LzmaStream
{
    lzma_options_lzma options;
    lzma_filter filters[2];
    uint8_t properties[LzmaCompressor::kPropertiesSize];
    uint32_t propertiesGiven = 0;
    bool started = false;
    bool finished = false;
    lzma_stream stream = LZMA_STREAM_INIT;

    bool Start()
    {
        if (!MakeFilters(options, filters) || lzma_properties_encode(&filters[0], properties) != LZMA_OK ||
            lzma_raw_encoder(&stream, filters) != LZMA_OK)
            return false;
        propertiesGiven = 0;
        started = true;
        finished = false;
        return true;
    }
};

LzmaStream* StreamOf(StreamState* state)
{
    return reinterpret_cast<LzmaStream*>(state);
}

Compressor* MakeLzmaCompressor(CompressionType type, MemoryLabel label)
{
    if (type != kCompressionLZMA)
        return nullptr;
    return new (NewWithLabel(sizeof(LzmaCompressor), label, 16, __FILE__, __LINE__)) LzmaCompressor();
}
} // namespace

uint32_t LzmaCompressor::GetMaxCompressedSize(uint32_t sourceSize) const
{
    // liblzma's bound for a whole .xz stream covers the raw stream and its end marker.
    const size_t bound = lzma_stream_buffer_bound(sourceSize) + kPropertiesSize;
    return bound > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bound);
}

bool LzmaCompressor::Compress(const void* source, uint32_t sourceSize, void* destination,
                              uint32_t* destinationSize) const
{
    lzma_options_lzma options;
    lzma_filter filters[2];
    if (*destinationSize < kPropertiesSize || !MakeFilters(options, filters))
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (lzma_properties_encode(&filters[0], out) != LZMA_OK)
        return false;
    size_t position = kPropertiesSize;
    if (lzma_raw_buffer_encode(filters, nullptr, static_cast<const uint8_t*>(source), sourceSize, out, &position,
                               *destinationSize) != LZMA_OK)
        return false;
    *destinationSize = static_cast<uint32_t>(position);
    return true;
}

bool LzmaCompressor::CreateStreamState(StreamState** state) const
{
    if (*state != nullptr)
    {
        // Reset for a new block.
        LzmaStream* stream = StreamOf(*state);
        lzma_end(&stream->stream);
        stream->stream = LZMA_STREAM_INIT;
        stream->started = false;
        return true;
    }
    LzmaStream* stream = new (NewWithLabel(sizeof(LzmaStream), kMemFile, alignof(LzmaStream), __FILE__, __LINE__))
        LzmaStream();
    *state = reinterpret_cast<StreamState*>(stream);
    return true;
}

void LzmaCompressor::DestroyStreamState(StreamState* state) const
{
    if (state == nullptr)
        return;
    LzmaStream* stream = StreamOf(state);
    lzma_end(&stream->stream);
    stream->~LzmaStream();
    FreeWithLabel(stream, kMemFile);
}

bool LzmaCompressor::CompressStream(StreamState* state, const void* source, uint32_t* sourceSize, void* destination,
                                    uint32_t* destinationSize, bool finish) const
{
    LzmaStream* stream = StreamOf(state);
    if (stream == nullptr)
        return false;
    const uint32_t available = source != nullptr ? *sourceSize : 0;
    if (stream->finished)
    {
        if (available == 0)
        {
            *sourceSize = 0;
            *destinationSize = 0;
            return true;
        }
        lzma_end(&stream->stream);
        stream->stream = LZMA_STREAM_INIT;
        stream->started = false;
    }
    if (!stream->started && !stream->Start())
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t produced = 0;
    while (stream->propertiesGiven < kPropertiesSize && produced < *destinationSize)
        out[produced++] = stream->properties[stream->propertiesGiven++];
    lzma_stream& z = stream->stream;
    z.next_in = static_cast<const uint8_t*>(source);
    z.avail_in = available;
    z.next_out = out + produced;
    z.avail_out = *destinationSize - produced;
    const lzma_ret result = lzma_code(&z, finish ? LZMA_FINISH : LZMA_RUN);
    if (result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR)
        return false;
    if (result == LZMA_STREAM_END)
        stream->finished = true;
    *sourceSize = available - static_cast<uint32_t>(z.avail_in);
    *destinationSize = *destinationSize - static_cast<uint32_t>(z.avail_out);
    return true;
}

void InstallLzmaCompressor()
{
    SetExtraCompressorMaker(&MakeLzmaCompressor);
}
