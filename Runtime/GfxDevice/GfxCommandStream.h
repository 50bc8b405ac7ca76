// The bulk-data rule of the threaded device's command stream, both sides. A payload up to the stream's wake
// threshold (half a fixed ring; unlimited for growing streams) travels inline, rounded up to four bytes and
// read in place; a larger one travels as a size word and chunks of at most 4096 bytes that the reader gathers
// into a scratch buffer, so a payload larger than the ring never waits for space it can never get. A pointer
// may travel instead of the bytes when the sender keeps them alive until the command has run.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/ThreadedRingBuffer.h"

constexpr uint32_t kGfxStreamChunkSize = 4096;

// Payloads longer than this are streamed in chunks.
uint32_t GetGfxStreamWakeThreshold(const ThreadedRingBuffer& stream);

// Appends the payload after a command's fixed arguments and commits.
void WriteGfxBulkData(ThreadedRingBuffer& stream, const void* data, uint32_t length);
// Appends the sender's pointer (one pointer-sized word) and commits.
void WriteGfxBulkPointer(ThreadedRingBuffer& stream, const void* data);

// The reading twin: the payload of a command whose length the reader took from the command's arguments.
class GfxBulkDataReader
{
public:
    // The payload's bytes (or the sender's pointer with pointerOnly); valid until Release. Null when the
    // stream ended before the payload did.
    const void* Read(ThreadedRingBuffer& stream, uint32_t length, bool pointerOnly);
    // Publishes the read position and lets the scratch buffer go.
    void Release(ThreadedRingBuffer& stream);

private:
    dynamic_array<uint8_t> m_Scratch{kMemGfxThread};
};
