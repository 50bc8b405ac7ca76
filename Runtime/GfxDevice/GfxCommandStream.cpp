#include "Runtime/GfxDevice/GfxCommandStream.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSlots.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kGfxCommandNotHandledFormat = "Gfx command not handled: %d (Last command: %d)";

namespace
{
uint32_t RoundUpToWord(uint32_t length)
{
    return length > UINT32_MAX - 3 ? UINT32_MAX & ~3u : (length + 3) & ~3u;
}
} // namespace

void WriteGfxBulkData(ThreadedRingBuffer& stream, const void* data, uint32_t length)
{
    if (length > GetGfxStreamWakeThreshold(stream))
    {
        stream.WriteStreamingData(data, length, false, 4, kGfxStreamChunkSize);
        return;
    }
    stream.WriteSubmit();
    if (length != 0)
    {
        if (void* destination = stream.WriteReserve(RoundUpToWord(length), 4))
        {
            std::memcpy(destination, data, length);
            std::memset(static_cast<uint8_t*>(destination) + length, 0, RoundUpToWord(length) - length);
        }
    }
    stream.WriteSubmit();
}

void WriteGfxBulkPointer(ThreadedRingBuffer& stream, const void* data)
{
    // Pointers travel as full 64-bit words in four-byte aligned fields.
    if (void* slot = stream.WriteReserve(sizeof(data), 4))
        std::memcpy(slot, &data, sizeof(data));
    stream.WriteSubmit();
}

const void* GfxBulkDataReader::Read(ThreadedRingBuffer& stream, uint32_t length, bool pointerOnly)
{
    if (pointerOnly)
    {
        const void* pointer = nullptr;
        if (const void* slot = stream.ReadReserve(sizeof(pointer), 4))
            std::memcpy(&pointer, slot, sizeof(pointer));
        stream.ReadRelease();
        return pointer;
    }
    if (length > GetGfxStreamWakeThreshold(stream))
    {
        m_Scratch.resize_uninitialized(length);
        stream.ReadStreamingData(m_Scratch.data(), length, false, 4, kGfxStreamChunkSize);
        return m_Scratch.data();
    }
    stream.ReadRelease();
    if (length == 0)
        return nullptr;
    return stream.ReadReserve(RoundUpToWord(length), 4);
}

void GfxBulkDataReader::Release(ThreadedRingBuffer& stream)
{
    stream.ReadRelease();
    m_Scratch.clear();
    m_Scratch.shrink_to_fit();
}

const char* GetGfxStreamCommandName(uint32_t command)
{
    switch (command)
    {
#define TOLVO_GFX_STREAM_COMMAND_CASE(id, Name) \
    case id:                                    \
        return #Name;
        TOLVO_GFX_STREAM_COMMAND_LIST(TOLVO_GFX_STREAM_COMMAND_CASE)
#undef TOLVO_GFX_STREAM_COMMAND_CASE
    default:
        return GetGfxCommandName(command);
    }
}

void ReportUnhandledGfxCommand(uint32_t command, uint32_t lastCommand)
{
    ErrorString(Format(kGfxCommandNotHandledFormat, static_cast<int>(command), static_cast<int>(lastCommand)).c_str());
}
