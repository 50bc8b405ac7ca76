#include "Runtime/Profiler/ProfilerBlockWriter.h"

#include <cstring>
#include <sys/time.h>
#include <vector>

#include "Runtime/Profiler/ProfilerBlockPool.h"
#include "Runtime/Profiler/ProfilerMarker.h"

using namespace ProfilerFormat;

namespace
{
// Packs little-endian values into a message buffer.
class MessageBytes
{
public:
    explicit MessageBytes(size_t reserve = 32) { m_Bytes.reserve(reserve); }
    MessageBytes& U8(uint8_t v) { return Raw(&v, 1); }
    MessageBytes& U16(uint16_t v) { return Raw(&v, 2); }
    MessageBytes& U32(uint32_t v) { return Raw(&v, 4); }
    MessageBytes& U64(uint64_t v) { return Raw(&v, 8); }
    MessageBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    // u32 length, then the bytes.
    MessageBytes& Counted(const void* data, uint32_t size)
    {
        U32(size);
        return size > 0 ? Raw(data, size) : *this;
    }
    const uint8_t* Data() const { return m_Bytes.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_Bytes.size()); }

private:
    std::vector<uint8_t> m_Bytes;
};

void Store32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}
} // namespace

int64_t GetProfilerTime()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + static_cast<int64_t>(now.tv_usec);
}

ProfilerBlockWriter::Lock::Lock(ProfilerBlockWriter& writer)
{
    if (writer.m_NeedsLock)
        m_Guard.emplace(writer.m_SpinLock);
}

void ProfilerBlockWriter::CloseCurrentBlock()
{
    if (m_Current == nullptr || m_Cursor < m_PayloadStart || m_Cursor > m_End)
        return;
    ProfilerBlock* block = m_Current;
    Store32(block->data + 16, static_cast<uint32_t>(m_Cursor - m_PayloadStart));
    Store32(m_Cursor, m_BlockSequence + 1);
    Store32(m_Cursor + 4, kBlockFooterMagic);
    ++m_BlockSequence;
    block->usedSize = static_cast<uint32_t>(m_Cursor + kBlockFooterSize - block->data);
    m_Current = nullptr;
    m_PayloadStart = m_End = m_Cursor = nullptr;
    SubmitBlock(block);
}

void ProfilerBlockWriter::NewBlock(uint32_t needed)
{
    CloseCurrentBlock();
    ProfilerBlock* block = AcquireBlock(needed + kBlockHeaderSize + kBlockFooterSize);
    if (block == nullptr)
        return;
    m_Current = block;
    uint8_t* data = block->data;
    Store32(data, kBlockHeaderMagic);
    Store32(data + 4, m_BlockSequence);
    std::memcpy(data + 8, &m_ThreadID, 8);
    Store32(data + 16, 0);
    m_PayloadStart = m_Cursor = data + kBlockHeaderSize;
    m_End = data + block->capacity - kBlockFooterSize;
}

void ProfilerBlockWriter::SubmitCurrentBlock()
{
    CloseCurrentBlock();
}

void ProfilerBlockWriter::FlushCurrentBlock()
{
    Lock lock(*this);
    if (HasPayload())
        CloseCurrentBlock();
}

void ProfilerBlockWriter::PutMessageLocked(const uint8_t* message, uint32_t size, uint32_t reservation)
{
    if (m_Current == nullptr || m_End < m_Cursor + reservation)
        NewBlock(reservation);
    // A message larger than the largest block finds no room and is dropped.
    if (m_Current == nullptr || m_End < m_Cursor + size)
        return;
    std::memcpy(m_Cursor, message, size);
    m_Cursor += size;
}

void ProfilerBlockWriter::PutMessage(const uint8_t* message, uint32_t size, uint32_t reservation)
{
    Lock lock(*this);
    PutMessageLocked(message, size, reservation);
}

void ProfilerBlockWriter::WriteState(bool on, int64_t time, int32_t frameIndex)
{
    MessageBytes m;
    m.U16(kProfilerMessageState).U32(on ? 1 : 0).U64(static_cast<uint64_t>(time)).U32(static_cast<uint32_t>(frameIndex));
    PutMessage(m.Data(), m.Size(), 20);
}

void ProfilerBlockWriter::WriteMarkerInfo(const ProfilerMarker& marker)
{
    MessageBytes m(64);
    const CoreString& name = marker.GetName();
    m.U16(kProfilerMessageMarkerInfo).U32(marker.GetID()).U16(marker.GetFlags()).U16(marker.GetCategory());
    m.Counted(name.c_str(), static_cast<uint32_t>(name.size()));
    uint32_t count = 0;
    for (const ProfilerMarkerMetadataDesc* d = marker.GetMetadataDescs(); d != nullptr && count < 255; d = d->next)
        ++count;
    m.U8(static_cast<uint8_t>(count));
    uint32_t written = 0;
    for (const ProfilerMarkerMetadataDesc* d = marker.GetMetadataDescs(); d != nullptr && written < count; d = d->next)
    {
        m.U16(d->type).Counted(d->name.c_str(), static_cast<uint32_t>(d->name.size()));
        ++written;
    }
    PutMessage(m.Data(), m.Size(), m.Size() + 5 + 2 * count);
}

void ProfilerBlockWriter::WriteThreadInfo(uint64_t threadID, uint32_t flags, const CoreString& group,
                                          const CoreString& name)
{
    MessageBytes m(64);
    m.U16(kProfilerMessageThreadInfo).U64(threadID).U32(flags);
    m.Counted(group.c_str(), static_cast<uint32_t>(group.size()));
    m.Counted(name.c_str(), static_cast<uint32_t>(name.size()));
    PutMessage(m.Data(), m.Size(), m.Size() + 2);
}

void ProfilerBlockWriter::WriteFrame(int64_t time, int32_t frameIndex)
{
    MessageBytes m;
    m.U16(kProfilerMessageFrame).U32(static_cast<uint32_t>(frameIndex)).U64(static_cast<uint64_t>(time));
    Lock lock(*this);
    if (HasPayload())
        CloseCurrentBlock();
    PutMessageLocked(m.Data(), m.Size(), 16);
    CloseCurrentBlock();
}

void ProfilerBlockWriter::WriteThreadEnd(int64_t time)
{
    MessageBytes m;
    m.U16(kProfilerMessageThreadEnd).U64(static_cast<uint64_t>(time));
    PutMessage(m.Data(), m.Size(), 12);
}

void ProfilerBlockWriter::WriteSampleEvent(uint16_t kind, uint8_t flags, uint32_t markerID, int64_t time)
{
    uint8_t m[15];
    std::memcpy(m, &kind, 2);
    m[2] = flags;
    std::memcpy(m + 3, &markerID, 4);
    std::memcpy(m + 7, &time, 8);
    PutMessage(m, sizeof(m), 20);
}

void ProfilerBlockWriter::WriteSampleEventWithValue(uint16_t kind, uint32_t markerID, int64_t time, uint32_t value)
{
    MessageBytes m;
    m.U16(kind).U8(0).U32(markerID).U64(static_cast<uint64_t>(time)).U32(value);
    PutMessage(m.Data(), m.Size(), 24);
}

void ProfilerBlockWriter::WriteSampleEventWithMetadata(uint16_t kind, uint32_t markerID, int64_t time, uint8_t count)
{
    MessageBytes m;
    m.U16(kind).U8(0).U32(markerID).U64(static_cast<uint64_t>(time)).U8(count);
    PutMessage(m.Data(), m.Size(), 24);
}

void ProfilerBlockWriter::WriteAllocation(uint32_t size)
{
    MessageBytes m;
    m.U16(kProfilerMessageAllocation).U32(size);
    PutMessage(m.Data(), m.Size(), 8);
}

void ProfilerBlockWriter::WriteGPUSampleLink(uint32_t sampleID)
{
    MessageBytes m;
    m.U16(kProfilerMessageGPUSampleLink).U32(sampleID);
    PutMessage(m.Data(), m.Size(), 8);
}

void ProfilerBlockWriter::WriteGPUSampleResult(uint32_t sampleID, uint32_t microseconds, uint8_t argument,
                                               bool takeLock)
{
    MessageBytes m;
    m.U16(kProfilerMessageGPUSampleResult).U32(sampleID).U32(microseconds).U8(argument);
    if (takeLock)
        PutMessage(m.Data(), m.Size(), 16);
    else
        PutMessageLocked(m.Data(), m.Size(), 16);
}

void ProfilerBlockWriter::WriteValuePairs(uint32_t value, const void* pairs, uint8_t count)
{
    MessageBytes m;
    m.U16(kProfilerMessageValuePairs).U32(value).U8(count);
    if (count > 0 && pairs != nullptr)
        m.Raw(pairs, 8u * count);
    PutMessage(m.Data(), m.Size(), 12 + 8u * count);
}

void ProfilerBlockWriter::WriteWordArray(const dynamic_array<uint32_t>& words)
{
    MessageBytes m;
    m.U16(kProfilerMessageWordArray).U32(static_cast<uint32_t>(words.size()));
    if (!words.empty())
        m.Raw(words.data(), 4 * words.size());
    PutMessage(m.Data(), m.Size(), m.Size() + 2);
}

void ProfilerBlockWriter::WriteThreeTables(const void* first, uint32_t firstBytes, const void* second,
                                           uint32_t secondBytes, const void* third, uint32_t thirdBytes,
                                           const void* blob, uint32_t blobBytes)
{
    // The three tables are counted in 32-bit words, the blob in bytes.
    MessageBytes m;
    m.U16(kProfilerMessageThreeTables);
    m.U32(firstBytes / 4).Raw(first, firstBytes);
    m.U32(secondBytes / 4).Raw(second, secondBytes);
    m.U32(thirdBytes / 4).Raw(third, thirdBytes);
    m.Counted(blob, blobBytes);
    PutMessage(m.Data(), m.Size(), m.Size() + 2);
}

void ProfilerBlockWriter::WriteTableAndBlob(const void* table, uint32_t tableBytes, const void* blob,
                                            uint32_t blobBytes)
{
    MessageBytes m;
    m.U16(kProfilerMessageTableAndBlob).Counted(table, tableBytes).Counted(blob, blobBytes);
    PutMessage(m.Data(), m.Size(), m.Size() + 2);
}

void ProfilerBlockWriter::WriteTableBlobAndWords(const void* table, uint32_t tableBytes, const void* blob,
                                                 uint32_t blobBytes, const void* words, uint32_t wordBytes)
{
    MessageBytes m;
    m.U16(kProfilerMessageTableBlobAndWords).Counted(table, tableBytes).Counted(blob, blobBytes).Counted(words, wordBytes);
    PutMessage(m.Data(), m.Size(), m.Size() + 2);
}

void ProfilerBlockWriter::WriteMetadataValue(uint8_t tag, const void* value, uint32_t size)
{
    uint8_t m[9];
    m[0] = tag;
    std::memcpy(m + 1, value, size);
    PutMessage(m, 1 + size, size == 4 ? 8 : 12);
}

void ProfilerBlockWriter::WriteMetadataPayload(uint8_t tag, const void* data, uint32_t length)
{
    uint8_t head[5];
    head[0] = tag;
    std::memcpy(head + 1, &length, 4);
    Lock lock(*this);
    PutMessageLocked(head, sizeof(head), sizeof(head));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t left = data != nullptr ? length : 0;
    while (left > 0)
    {
        if (m_Current == nullptr || m_End - m_Cursor < 4)
            NewBlock(4);
        if (m_Current == nullptr)
            return;
        const uint32_t room = static_cast<uint32_t>(m_End - m_Cursor);
        const uint32_t piece = left < room ? left : room;
        std::memcpy(m_Cursor, bytes, piece);
        m_Cursor += piece;
        bytes += piece;
        left -= piece;
    }
}
