// The blob builder: lays a structure of ordinary pointers out as one position-independent block in which
// every pointer is a self-relative offset (`OffsetPtr`), for the animation runtime's constant data. It can
// write 8-byte offsets and the other byte order for another target, and can share identical sub-blocks.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeContainers.h"

class BlobBuilder
{
public:
    // A block being filled: its position in the buffer, the write position inside it, its source and size.
    struct BlockRecord
    {
        uint32_t start;
        uint32_t cursor;
        const void* source;
        uint32_t size;
    };
    // What PatchOffsetPointer hands DeduplicateBlock. A null pointer fills every field with kNullPosition,
    // which no real position can equal (buffers stay below 4 GiB - 1).
    struct DedupRecord
    {
        uint32_t fieldPosition;
        uint32_t targetPosition;
        uint32_t sizeBeforeTarget;
    };
    static constexpr uint32_t kNullPosition = 0xFFFFFFFFu;
    static constexpr int32_t kNoBuildTarget = -2;

    BlobBuilder(dynamic_array<uint8_t>& buffer, uint32_t flags, int32_t buildTarget);

    void PushBlock(uint32_t size, const void* source, uint32_t alignment);
    void PopBlock() { m_Blocks.pop_back(); }
    void PatchOffsetPointer(bool hasTarget, DedupRecord* dedup, uint32_t alignment);
    void WriteOffsetPointer(uint32_t fieldPosition, int64_t offset);
    void DeduplicateBlock(const DedupRecord* dedup, uint32_t step);
    static bool UsesEightBytePointers(int32_t buildTarget);
    static int ZeroFlag() { return 0; }
    void EndBlockHook() {}
    bool UsesFourBytePointers() const { return !m_EightBytePointers; }

    // Protocol helpers for transfer functions: align the top block's cursor, store a plain value there.
    void AlignTopCursor(uint32_t alignment);
    template <class T>
    void WriteValue(T value)
    {
        BlockRecord& top = m_Blocks.back();
        const uint64_t at = static_cast<uint64_t>(top.start) + top.cursor;
        if (at + sizeof(T) <= m_Buffer.size())
        {
            if (m_SwapBytes)
                value = ByteSwapValue(value);
            std::memcpy(m_Buffer.data() + at, &value, sizeof(T));
        }
        top.cursor += static_cast<uint32_t>(sizeof(T));
    }

    bool HasData() const { return m_HasData; }
    void SetDeduplicate(bool deduplicate) { m_Deduplicate = deduplicate; }
    bool IsSwappingBytes() const { return m_SwapBytes; }
    uint32_t GetFlags() const { return m_Flags; }
    dynamic_array<BlockRecord>& GetBlocks() { return m_Blocks; }
    // A block that would take the buffer to 4 GiB or more was refused (reported once).
    bool HasFailed() const { return m_Failed; }

private:
    uint32_t m_Flags;
    dynamic_array<uint8_t>& m_Buffer;
    int32_t m_BuildTarget;
    bool m_HasData = true;
    bool m_Deduplicate = false;
    bool m_EightBytePointers;
    bool m_SwapBytes;
    bool m_Failed = false;
    dynamic_array<BlockRecord> m_Blocks;
};

extern const char* const kBlobTooLargeMessage;
