// LZMA decoding through the LZMA SDK's LzmaDec. Decoder tables and dictionaries are labelled File memory;
// their allocation may fail (a hostile dictionary size must not end the process).
#include "Runtime/Utilities/LZMADecompressor.h"

#include <cstring>

#include <lzma/LzmaDec.h>

#include "Runtime/Allocator/MemoryManager.h"

// The LZMA codec's stream state: the SDK decoder and whether the block's properties were read.
struct StreamState
{
    CLzmaDec decoder;
    bool headerRead;
};

namespace
{
void* LZMAAlloc(void* allocator, size_t size)
{
    (void)allocator;
    return MallocWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LZMAFree(void* allocator, void* address)
{
    (void)allocator;
    if (address != nullptr)
        FreeWithLabel(address, kMemFile);
}

ISzAlloc g_LZMAAllocator = {LZMAAlloc, LZMAFree};

uint32_t ReadUInt32LE(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

bool LZMADecompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize) const
{
    if (*sourceSize < kPropertiesSize)
        return false;
    const uint8_t* properties = static_cast<const uint8_t*>(source);
    SizeT produced = *destinationSize;
    SizeT consumed = *sourceSize - kPropertiesSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // The whole-block decoder uses the destination as its dictionary, so the declared size allocates nothing.
    const SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, properties + kPropertiesSize,
                                   &consumed, properties, kPropertiesSize, LZMA_FINISH_ANY, &status,
                                   &g_LZMAAllocator);
    if (result != SZ_OK)
        return false;
    *sourceSize = static_cast<uint32_t>(consumed) + kPropertiesSize;
    *destinationSize = static_cast<uint32_t>(produced);
    return true;
}

bool LZMADecompressor::CreateStreamState(StreamState** state) const
{
    if (*state == nullptr)
    {
        *state = static_cast<StreamState*>(
            MallocWithLabel(sizeof(StreamState), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__));
        if (*state == nullptr)
            return false;
    }
    else if ((*state)->headerRead)
    {
        LzmaDec_Free(&(*state)->decoder, &g_LZMAAllocator);
    }
    LzmaDec_Construct(&(*state)->decoder);
    (*state)->headerRead = false;
    return true;
}

void LZMADecompressor::DestroyStreamState(StreamState* state) const
{
    if (state == nullptr)
        return;
    if (state->headerRead)
        LzmaDec_Free(&state->decoder, &g_LZMAAllocator);
    FreeWithLabel(state, kMemFile);
}

bool LZMADecompressor::DecompressStream(StreamState* state, const void* source, uint32_t* sourceSize,
                                        void* destination, uint32_t* destinationSize, bool finish) const
{
    if (state == nullptr || (destination == nullptr && *destinationSize != 0) ||
        (source == nullptr && *sourceSize != 0))
        return false;
    // No input is an empty buffer, never a null one (the decoder offsets its input pointer).
    static const uint8_t s_NoInput = 0;
    const uint8_t* input = source != nullptr ? static_cast<const uint8_t*>(source) : &s_NoInput;
    uint8_t* output = static_cast<uint8_t*>(destination);
    uint32_t consumed = 0;
    uint32_t produced = 0;

    if (!state->headerRead)
    {
        if (*sourceSize < kPropertiesSize)
            return false;
        // Bound the dictionary before the decoder allocates it.
        uint8_t properties[kPropertiesSize];
        std::memcpy(properties, input, kPropertiesSize);
        if (ReadUInt32LE(properties + 1) > kMaxDictionarySize)
        {
            properties[1] = static_cast<uint8_t>(kMaxDictionarySize);
            properties[2] = static_cast<uint8_t>(kMaxDictionarySize >> 8);
            properties[3] = static_cast<uint8_t>(kMaxDictionarySize >> 16);
            properties[4] = static_cast<uint8_t>(kMaxDictionarySize >> 24);
        }
        if (LzmaDec_Allocate(&state->decoder, properties, kPropertiesSize, &g_LZMAAllocator) != SZ_OK)
        {
            LzmaDec_Construct(&state->decoder);
            return false;
        }
        LzmaDec_Init(&state->decoder);
        state->headerRead = true;
        consumed = kPropertiesSize;
    }

    while (produced < *destinationSize)
    {
        SizeT outLength = *destinationSize - produced;
        SizeT inLength = *sourceSize - consumed;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        const SRes result = LzmaDec_DecodeToBuf(&state->decoder, output + produced, &outLength, input + consumed,
                                                &inLength, finish ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
            return false;
        produced += static_cast<uint32_t>(outLength);
        consumed += static_cast<uint32_t>(inLength);
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // A call that moves nothing cannot be followed by one that does.
        if (outLength == 0 && inLength == 0)
            break;
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}

bool LZMADecompressor::HasReadHeader(const StreamState* state)
{
    return state != nullptr && state->headerRead;
}
