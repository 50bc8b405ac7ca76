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

// Command ids run from 10001 to 10206. Most are device slots and carry their id in the slot list; these are the
// ones the stream has beyond the slots (ids of the table's "not used" rows appear nowhere and are reported as
// not handled).
// clang-format off
#define TOLVO_GFX_STREAM_COMMAND_LIST(X) \
    X(10033, SetStageBindingList) \
    X(10095, HandleInvalidState) \
    X(10098, InsertCPUFence) \
    X(10118, Quit) \
    X(10126, DynamicVBODrawChunk) \
    X(10127, DynamicVBODrawStreams) \
    X(10129, CallDisplayList) \
    X(10130, EndDisplayList) \
    X(10175, SetActiveComputeProgram) \
    X(10185, SelectStereoBackBuffer) \
    X(10186, DiscardDepthStencil) \
    X(10193, EndStream) \
    X(10194, EndGraphicsJobStream) \
    X(10204, SetCommandBufferExecutionKind)
// clang-format on

enum GfxCommandId : uint32_t
{
    kGfxCommandFirst = 10001,
#define TOLVO_GFX_STREAM_COMMAND_ID(id, Name) kGfxCommand##Name = id,
    TOLVO_GFX_STREAM_COMMAND_LIST(TOLVO_GFX_STREAM_COMMAND_ID)
#undef TOLVO_GFX_STREAM_COMMAND_ID
    kGfxCommandLast = 10206
};

// The name a command is logged under: a slot's operation or a stream command; null for an id without a row.
const char* GetGfxStreamCommandName(uint32_t command);

// "Gfx command not handled: %d (Last command: %d)", logged as an error. The worker then treats the stream as
// corrupt: the bytes after an unknown id are not commands.
extern const char* const kGfxCommandNotHandledFormat;
void ReportUnhandledGfxCommand(uint32_t command, uint32_t lastCommand);

// Payloads longer than this are streamed in chunks: half a fixed ring, unlimited for growing streams. (Read from
// the stream's settings, not from its writer's state, which the other thread keeps changing.)
inline uint32_t GetGfxStreamWakeThreshold(const ThreadedRingBuffer& stream)
{
    return stream.GetMode() == ThreadedRingBuffer::kModeThreaded ? stream.GetLargestWrite() : UINT32_MAX;
}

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
