// ProfilerBlockWriter: the base of the thread buffers and the output streams. It fills blocks with packed
// little-endian messages and closes each full (or flushed) block with its payload length and a footer that
// carries the next block's number; the receiver joins a writer's blocks into one byte stream. The message
// writers of the stream format live here.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/SpinReadWriteLock.h"

struct ProfilerBlock;
class ProfilerMarker;

namespace ProfilerFormat
{
static constexpr uint32_t kBlockHeaderMagic = 0xB10C7EAD;
static constexpr uint32_t kBlockFooterMagic = 0xB10CF007;
static constexpr uint32_t kBlockHeaderSize = 20;
static constexpr uint32_t kBlockFooterSize = 8;
} // namespace ProfilerFormat

enum ProfilerMessageKind : uint16_t
{
    kProfilerMessageState = 0,
    kProfilerMessageMarkerInfo = 1,
    kProfilerMessageValuePairs = 3,
    kProfilerMessageWordArray = 4,
    kProfilerMessageThreeTables = 5,
    kProfilerMessageTableAndBlob = 6,
    kProfilerMessageTableBlobAndWords = 7,
    kProfilerMessageThreadInfo = 33,
    kProfilerMessageFrame = 34,
    kProfilerMessageSampleBegin = 36,
    kProfilerMessageSampleEnd = 37,
    kProfilerMessageAllocation = 52,
    kProfilerMessageGPUSampleLink = 53,
    kProfilerMessageGPUSampleResult = 55,
    kProfilerMessageThreadEnd = 56,
};

enum ProfilerMetadataTag : uint8_t
{
    kProfilerMetadataInt32 = 2,
    kProfilerMetadataUInt32 = 3,
    kProfilerMetadataInt64 = 4,
    kProfilerMetadataUInt64 = 5,
    kProfilerMetadataFloat = 6,
    kProfilerMetadataDouble = 7,
    kProfilerMetadataString = 8,
    kProfilerMetadataUTF16 = 9,
    kProfilerMetadataBlob = 11,
};

// Microseconds from gettimeofday (the stream's time base).
int64_t GetProfilerTime();

class ProfilerBlockWriter
{
public:
    ProfilerBlockWriter() = default;
    virtual ~ProfilerBlockWriter() = default;
    ProfilerBlockWriter(const ProfilerBlockWriter&) = delete;
    ProfilerBlockWriter& operator=(const ProfilerBlockWriter&) = delete;

    virtual ProfilerBlock* AcquireBlock(uint32_t minimumSize) = 0;
    virtual void SubmitBlock(ProfilerBlock* block) = 0;

    // Closes and submits the current block, then starts one with room for at least needed bytes.
    void NewBlock(uint32_t needed);
    // Closes and submits the current block, if any; afterwards no block is current.
    void SubmitCurrentBlock();
    // SubmitCurrentBlock under the spin lock, only when the block holds payload.
    void FlushCurrentBlock();
    bool HasPayload() const { return m_Current != nullptr && m_Cursor > m_PayloadStart; }

    // ---- messages ----
    void WriteState(bool on, int64_t time, int32_t frameIndex);
    void WriteMarkerInfo(const ProfilerMarker& marker);
    void WriteThreadInfo(uint64_t threadID, uint32_t flags, const CoreString& group, const CoreString& name);
    void WriteThreadInfo(uint32_t flags, const CoreString& group, const CoreString& name)
    {
        WriteThreadInfo(m_ThreadID, flags, group, name);
    }
    // Always alone in its block: a block holding payload goes first, the frame's block is submitted at once.
    void WriteFrame(int64_t time, int32_t frameIndex);
    void WriteThreadEnd(int64_t time);
    void WriteSampleEvent(uint16_t kind, uint8_t flags, uint32_t markerID, int64_t time);
    void WriteSampleEventWithValue(uint16_t kind, uint32_t markerID, int64_t time, uint32_t value);
    void WriteSampleEventWithMetadata(uint16_t kind, uint32_t markerID, int64_t time, uint8_t count);
    void WriteAllocation(uint32_t size);
    void WriteGPUSampleLink(uint32_t sampleID);
    void WriteGPUSampleResult(uint32_t sampleID, uint32_t microseconds, uint8_t argument, bool takeLock);
    void WriteValuePairs(uint32_t value, const void* pairs, uint8_t count);
    void WriteWordArray(const dynamic_array<uint32_t>& words);
    void WriteThreeTables(const void* first, uint32_t firstBytes, const void* second, uint32_t secondBytes,
                          const void* third, uint32_t thirdBytes, const void* blob, uint32_t blobBytes);
    void WriteTableAndBlob(const void* table, uint32_t tableBytes, const void* blob, uint32_t blobBytes);
    void WriteTableBlobAndWords(const void* table, uint32_t tableBytes, const void* blob, uint32_t blobBytes,
                                const void* words, uint32_t wordBytes);
    // A fixed-size metadata value (tag and its 4 or 8 bytes).
    void WriteMetadataValue(uint8_t tag, const void* value, uint32_t size);
    // Tag, 32-bit length, then the bytes, continued across blocks when they do not fit.
    void WriteMetadataPayload(uint8_t tag, const void* data, uint32_t length);

    // Changed by the profiler on other threads (registration, destruction) while the owner writes.
    std::atomic<bool> m_Disabled{false};
    std::atomic<bool> m_NeedsLock{true};
    uint64_t m_ThreadID = ~0ull;

    // Test access to the block machinery's state.
    ProfilerBlock* GetCurrentBlock() const { return m_Current; }
    uint32_t GetBlockSequence() const { return m_BlockSequence; }
    uint32_t GetRoom() const { return m_Current != nullptr ? static_cast<uint32_t>(m_End - m_Cursor) : 0; }

protected:
    class Lock
    {
    public:
        explicit Lock(ProfilerBlockWriter& writer);

    private:
        std::optional<SpinLockGuard> m_Guard;
    };
    friend class Lock;

    // Under the lock: makes room for reservation bytes and copies size bytes of message.
    void PutMessageLocked(const uint8_t* message, uint32_t size, uint32_t reservation);
    void PutMessage(const uint8_t* message, uint32_t size, uint32_t reservation);
    void CloseCurrentBlock();

    std::atomic<uint32_t> m_SpinLock{0};
    uint8_t* m_Cursor = nullptr;
    uint8_t* m_End = nullptr;
    uint8_t* m_PayloadStart = nullptr;
    ProfilerBlock* m_Current = nullptr;
    uint32_t m_BlockSequence = 0;
};
