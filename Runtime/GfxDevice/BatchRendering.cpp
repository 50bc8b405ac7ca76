#include "Runtime/GfxDevice/BatchRendering.h"

#include <bit>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

uint32_t BatchCopiedIndexCount(uint32_t count, uint32_t baseVertex, bool strip)
{
    if (count == 0)
        return 0;
    if (!strip)
        return count;
    return count + (baseVertex != 0 ? 2 : 0) + (count & 1);
}

uint32_t BatchCopyIndices(uint16_t* destination, const uint8_t* source, uint32_t sourceOffset, uint32_t count,
                          uint32_t firstVertex, uint32_t baseVertex, bool strip)
{
    if (count == 0)
        return 0;
    const uint16_t delta = static_cast<uint16_t>(baseVertex - firstVertex);
    const uint8_t* in = source + sourceOffset;
    uint16_t* out = destination;
    uint16_t first;
    std::memcpy(&first, in, 2);
    if (strip && baseVertex != 0)
    {
        out[0] = destination[-1];
        out[1] = static_cast<uint16_t>(first + delta);
        out += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t index;
        std::memcpy(&index, in + 2 * i, 2);
        out[i] = static_cast<uint16_t>(index + delta);
    }
    out += count;
    if (strip && (count & 1) != 0)
    {
        out[0] = out[-1];
        ++out;
    }
    return static_cast<uint32_t>(out - destination);
}

uint32_t BatchTransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                const uint8_t* source, uint32_t firstVertex, const uint8_t* extraChannels,
                                uint32_t packedStrides, BatchTransformFlags flags, uint32_t color)
{
    const uint32_t sourceStride = (packedStrides >> 16) & 0xFF;
    const uint32_t extraStride = (packedStrides >> 8) & 0xFF;
    const uint32_t extraSize = packedStrides & 0xFF;
    const uint8_t* extra =
        extraSize != 0 && extraChannels != nullptr ? extraChannels + size_t(firstVertex) * extraStride : nullptr;
    TransformVertices(destination, matrix, vertexCount, source + size_t(firstVertex) * sourceStride, sourceStride,
                      extra, extraStride, extra != nullptr ? extraSize : 0, flags, color);
    return vertexCount;
}

uint32_t ExtendBatchChannelMask(uint32_t channels)
{
    const uint32_t extra = channels & kBatchExtraChannelsMask;
    if (extra == 0)
        return channels;
    const int low = std::countr_zero(extra);
    const int high = 31 - std::countl_zero(extra);
    const uint32_t span = ((2u << high) - 1) & ~((1u << low) - 1);
    return channels | span;
}

bool IsDynamicBatchCandidate(const DynamicBatchCandidate& mesh, uint32_t extendedChannelCount)
{
    return mesh.indexCount < kDynamicBatchMaxIndices && mesh.topology != kPrimitiveLineStrip && !mesh.mirrored &&
           mesh.hasIndexBytes && mesh.batchableLayout && !mesh.blockingWordSet && mesh.baseVertex == 0 &&
           mesh.vertexCount <= kDynamicBatchMaxMeshVertices &&
           uint64_t(mesh.vertexCount) * extendedChannelCount <= kDynamicBatchMaxVertexChannelUnits;
}

uint32_t BatchPrimitiveCount(int32_t topology, uint32_t n)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n >= 2 ? n - 2 : 0;
    case kPrimitiveQuads:
        return n / 4 * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n >= 1 ? n - 1 : 0;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}
