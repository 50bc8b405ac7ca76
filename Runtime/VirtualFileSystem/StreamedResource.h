// StreamedResource: the serialized reference by which an asset (an audio clip's m_Resource, a video clip's
// m_ExternalResources) points at a byte range of a separate file instead of holding the bytes itself.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// Meta flags of the three fields (hidden in the editor).
constexpr uint32_t kStreamedResourceFieldFlags = 0x1;

struct StreamedResource
{
    CoreString m_Source{kMemString}; // empty when the asset carries no external data
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }

    // One visit for every serialization back end: the source as a "string" (count, characters, alignment
    // to 4 bytes), then the offset and the size as 8-byte integers. It holds no object references.
    template <class TransferFunction>
    void Serialize(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kStreamedResourceFieldFlags);
        transfer.Transfer(m_Offset, "m_Offset", kStreamedResourceFieldFlags);
        transfer.Transfer(m_Size, "m_Size", kStreamedResourceFieldFlags);
    }
};
