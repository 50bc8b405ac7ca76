// LZMA decoder over the LZMA SDK: whole blocks, and a stream form that decodes a block piece by piece.
#pragma once

#include "Runtime/Utilities/Compression.h"

class LZMADecompressor : public Decompressor
{
public:
    // Bytes of LZMA properties before the compressed data: lc/lp/pb byte and 32-bit dictionary size.
    static constexpr uint32_t kPropertiesSize = 5;
    // The stream decoder's dictionary is never larger than this, whatever an archive declares. Data needs a
    // dictionary no larger than its decoded size, so only streams longer than this with matches reaching
    // further back are refused (as corrupt).
    static constexpr uint32_t kMaxDictionarySize = 128u * 1024u * 1024u;

    CompressionType GetCompressionType() const override { return kCompressionLZMA; }
    // A whole block: properties then data. True when the decoder reports no error, with or without end mark;
    // *sourceSize becomes the bytes consumed (properties included), *destinationSize the bytes produced.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                    uint32_t* destinationSize) const override;
    // Creates a state when *state is null, else resets it for the next block.
    bool CreateStreamState(StreamState** state) const override;
    void DestroyStreamState(StreamState* state) const override;
    // Decodes into the destination until it is full, the stream ends or more input is needed. The first call
    // of a block reads the properties (at least 5 bytes of source, else false).
    bool DecompressStream(StreamState* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool finish) const override;

    // Test hook: whether a state has read its block's properties.
    static bool HasReadHeader(const StreamState* state);
};
