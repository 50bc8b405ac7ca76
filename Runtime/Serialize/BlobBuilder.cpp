// The blob builder.
#include "Runtime/Serialize/BlobBuilder.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeTraits.h"

const char* const kBlobTooLargeMessage = "Blob builder: the blob would reach 4 GiB; the block was not added";

namespace
{
uint64_t AlignUp(uint64_t value, uint32_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}
} // namespace

BlobBuilder::BlobBuilder(dynamic_array<uint8_t>& buffer, uint32_t flags, int32_t buildTarget)
    : m_Flags(flags), m_Buffer(buffer), m_BuildTarget(buildTarget),
      m_EightBytePointers(UsesEightBytePointers(buildTarget)), m_SwapBytes((flags & kSerializeSwapEndianness) != 0),
      m_Blocks(kMemTempAlloc)
{
}

bool BlobBuilder::UsesEightBytePointers(int32_t buildTarget)
{
    return buildTarget == 19 || buildTarget == 24 || buildTarget == 25;
}

void BlobBuilder::PushBlock(uint32_t size, const void* source, uint32_t alignment)
{
    const uint64_t start = AlignUp(m_Buffer.size(), alignment);
    const uint64_t end = start + size;
    if (end >= kNullPosition)
    {
        if (!m_Failed)
            ErrorString(kBlobTooLargeMessage);
        m_Failed = true;
        m_Blocks.push_back(BlockRecord{m_Buffer.size(), 0, source, 0});
        m_HasData = false;
        return;
    }
    m_Blocks.push_back(BlockRecord{static_cast<uint32_t>(start), 0, source, size});
    const uint32_t oldSize = m_Buffer.size();
    if (end > m_Buffer.capacity())
    {
        const uint64_t doubled = static_cast<uint64_t>(m_Buffer.capacity()) * 2;
        m_Buffer.reserve(static_cast<uint32_t>(end > doubled || doubled >= kNullPosition ? end : doubled));
    }
    m_Buffer.resize_uninitialized(static_cast<uint32_t>(end));
    std::memset(m_Buffer.data() + oldSize, 0, static_cast<size_t>(end - oldSize));
    m_HasData = false;
}

void BlobBuilder::AlignTopCursor(uint32_t alignment)
{
    BlockRecord& top = m_Blocks.back();
    const uint64_t aligned = AlignUp(static_cast<uint64_t>(top.start) + top.cursor, alignment);
    top.cursor = static_cast<uint32_t>(aligned - top.start);
}

void BlobBuilder::WriteOffsetPointer(uint32_t fieldPosition, int64_t offset)
{
    const uint32_t width = m_EightBytePointers ? 8 : 4;
    if (static_cast<uint64_t>(fieldPosition) + width > m_Buffer.size())
        return;
    uint8_t* field = m_Buffer.data() + fieldPosition;
    if (m_EightBytePointers)
    {
        const int64_t value = m_SwapBytes ? ByteSwapValue(offset) : offset;
        std::memcpy(field, &value, 8);
    }
    else
    {
        int32_t narrow = static_cast<int32_t>(offset);
        if (m_SwapBytes)
            narrow = ByteSwapValue(narrow);
        std::memcpy(field, &narrow, 4);
    }
}

void BlobBuilder::PatchOffsetPointer(bool hasTarget, DedupRecord* dedup, uint32_t alignment)
{
    m_HasData = hasTarget;
    BlockRecord& top = m_Blocks.back();
    const uint32_t field = top.start + top.cursor;
    const uint64_t target = AlignUp(m_Buffer.size(), alignment);
    WriteOffsetPointer(field, hasTarget ? static_cast<int64_t>(target) - static_cast<int64_t>(field) : 0);
    if (dedup != nullptr)
    {
        if (hasTarget && target < kNullPosition)
            *dedup = DedupRecord{field, static_cast<uint32_t>(target), m_Buffer.size()};
        else
            *dedup = DedupRecord{kNullPosition, kNullPosition, kNullPosition};
    }
    top.cursor += m_EightBytePointers ? 8 : 4;
}

void BlobBuilder::DeduplicateBlock(const DedupRecord* dedup, uint32_t step)
{
    if (!m_Deduplicate || dedup == nullptr || step == 0)
        return;
    const uint32_t target = dedup->targetPosition;
    // A null pointer's record, or a block that is not (or no longer) at the buffer's end, is left alone.
    if (target == 0 || target == kNullPosition || target >= m_Buffer.size() ||
        dedup->sizeBeforeTarget > target)
        return;
    const uint32_t length = m_Buffer.size() - target;
    const uint8_t* bytes = m_Buffer.data();
    for (uint32_t p = 0; p < target; p += step)
    {
        if (std::memcmp(bytes + p, bytes + target, length) != 0)
            continue;
        WriteOffsetPointer(dedup->fieldPosition, static_cast<int64_t>(p) - static_cast<int64_t>(dedup->fieldPosition));
        m_Buffer.resize_uninitialized(dedup->sizeBeforeTarget);
        return;
    }
}
