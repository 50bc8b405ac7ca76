#include "Runtime/VirtualFileSystem/ManagedStreamFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

const char* const kManagedStreamReadBufferAllocationFailedMessage =
    "ManagedStreamFile: failed to allocate managed read buffer %dKB %dB";
const char* const kManagedStreamReadMethodInvalidMessage = "ManagedStreamFile: Stream Read method is not valid";
const char* const kManagedStreamReadTooManyBytesMessage =
    "ManagedStreamFile: stream Read returned more bytes read %d than requested %d";
const char* const kManagedStreamSeekMethodInvalidMessage = "ManagedStreamFile: Stream Seek method is not valid";
const char* const kManagedStreamSizeMethodInvalidMessage = "ManagedStreamFile: Stream Size method is not valid";
const char* const kManagedStreamReadNegativeCountMessage =
    "ManagedStreamFile: stream Read returned a negative byte count %d";
const char* const kManagedStreamSeekWrongPositionMessage =
    "ManagedStreamFile: stream Seek to %llu moved the stream to %lld instead";
const char* const kManagedStreamNegativeLengthMessage =
    "ManagedStreamFile: stream Length returned a negative length %lld";
const char* const kManagedStreamPositionOutOfRangeMessage =
    "ManagedStreamFile: read position %llu is beyond the range of a stream";
const char* const kManagedStreamInvalidBufferSizeMessage =
    "ManagedStreamFile: read buffer size %d is not valid, using %d";

namespace
{
constexpr int64_t kMaxStreamPosition = std::numeric_limits<int64_t>::max();

int32_t ToManagedSeekOrigin(FileOrigin origin)
{
    switch (origin)
    {
    case kFileOriginBegin:
        return kManagedSeekBegin;
    case kFileOriginEnd:
        return kManagedSeekEnd;
    case kFileOriginCurrent:
    default:
        return kManagedSeekCurrent;
    }
}

int64_t ClampToStreamPosition(uint64_t value)
{
    return value > static_cast<uint64_t>(kMaxStreamPosition) ? kMaxStreamPosition : static_cast<int64_t>(value);
}
} // namespace

ManagedStreamFile::ManagedStreamFile(ManagedObject* stream, const ManagedGCHandle& streamHandle, ManagedDomain* domain,
                                     int32_t bufferSize)
    : m_Stream(stream), m_StreamHandle(streamHandle), m_ReadBufferSize(bufferSize), m_Domain(domain)
{
    if (bufferSize < 0)
        ErrorString(Format(kManagedStreamInvalidBufferSizeMessage, bufferSize, kDefaultReadBufferSize).c_str());
    if (bufferSize <= 0)
        m_ReadBufferSize = kDefaultReadBufferSize;
}

ManagedStreamFile::~ManagedStreamFile()
{
    Close();
}

bool ManagedStreamFile::Close()
{
    ManagedGCHandle::Release(m_StreamHandle);
    ManagedGCHandle::Release(m_ReadBufferHandle);
    m_Stream = nullptr;
    m_ReadBuffer = nullptr;
    m_BufferData = nullptr;
    m_BufferedCount = 0;
    return true;
}

bool ManagedStreamFile::EnsureReadBuffer()
{
    if (m_ReadBufferHandle.m_Handle != -1)
        return true;
    const ManagedStreamServices& services = GetManagedStreamServices();
    if (services.createByteArray != nullptr)
    {
        AttachThreadToManagedRuntimeIfNeeded(m_Domain);
        m_ReadBuffer = services.createByteArray(m_ReadBufferSize);
        ManagedGCHandle::AcquireStrong(m_ReadBufferHandle, m_ReadBuffer);
    }
    if (m_ReadBufferHandle.m_Handle == -1)
    {
        m_ReadBuffer = nullptr;
        ErrorString(
            Format(kManagedStreamReadBufferAllocationFailedMessage, m_ReadBufferSize / 1024, m_ReadBufferSize).c_str());
        return false;
    }
    return true;
}

uint8_t* ManagedStreamFile::Refill(int32_t count, int32_t& bytesRead)
{
    bytesRead = 0;
    const ManagedStreamServices& services = GetManagedStreamServices();
    if (!IsOpen() || services.read == nullptr)
    {
        ErrorString(kManagedStreamReadMethodInvalidMessage);
        return nullptr;
    }
    if (!EnsureReadBuffer() || count == 0)
        return nullptr;

    // After a failed call the managed stream may stand anywhere: dropping the buffer makes the next read seek
    // before it trusts the stream position again.
    int32_t read = 0;
    AttachThreadToManagedRuntimeIfNeeded(m_Domain);
    if (!services.read(m_ReadBuffer, 0, count, m_Stream, &read))
    {
        m_BufferData = nullptr;
        return nullptr;
    }
    if (read > count)
    {
        ErrorString(Format(kManagedStreamReadTooManyBytesMessage, read, count).c_str());
        m_BufferData = nullptr;
        return nullptr;
    }
    if (read < 0)
    {
        ErrorString(Format(kManagedStreamReadNegativeCountMessage, read).c_str());
        m_BufferData = nullptr;
        return nullptr;
    }
    if (read == 0)
        return nullptr;
    uint8_t* data = services.byteArrayData != nullptr ? services.byteArrayData(m_ReadBuffer) : nullptr;
    if (data == nullptr)
    {
        m_BufferData = nullptr;
        return nullptr;
    }
    bytesRead = read;
    return data;
}

bool ManagedStreamFile::SeekStream(int64_t offset, FileOrigin origin, int64_t& newPosition)
{
    const ManagedStreamServices& services = GetManagedStreamServices();
    if (!IsOpen() || services.seek == nullptr)
    {
        ErrorString(kManagedStreamSeekMethodInvalidMessage);
        return false;
    }
    newPosition = -1;
    AttachThreadToManagedRuntimeIfNeeded(m_Domain);
    return services.seek(offset, ToManagedSeekOrigin(origin), m_Stream, &newPosition);
}

bool ManagedStreamFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    uint64_t total = 0;
    if (size == 0)
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return true;
    }

    uint8_t* out = static_cast<uint8_t*>(destination);
    for (;;)
    {
        // Compared by distance from the buffer start so that no sum can wrap.
        if (m_BufferData != nullptr && position >= m_BufferStart &&
            position - m_BufferStart < static_cast<uint64_t>(m_BufferedCount))
        {
            const uint64_t offset = position - m_BufferStart;
            const uint64_t copied = std::min<uint64_t>(size, static_cast<uint64_t>(m_BufferedCount) - offset);
            std::memcpy(out, m_BufferData + offset, copied);
            position += copied;
            m_Position = position;
            size -= copied;
            total += copied;
            if (size == 0)
            {
                if (bytesRead != nullptr)
                    *bytesRead = total;
                return true;
            }
            out += copied;
        }

        if (m_BufferData == nullptr || m_StreamPosition != position)
        {
            if (position > static_cast<uint64_t>(kMaxStreamPosition))
            {
                ErrorString(
                    Format(kManagedStreamPositionOutOfRangeMessage, static_cast<unsigned long long>(position)).c_str());
                break;
            }
            int64_t newPosition = -1;
            if (!SeekStream(static_cast<int64_t>(position), kFileOriginBegin, newPosition))
            {
                m_BufferData = nullptr;
                break;
            }
            // A stream that lands elsewhere would be refilled from the wrong place, and asked to seek again
            // forever when it always lands there: the read stops instead.
            if (newPosition != static_cast<int64_t>(position))
            {
                ErrorString(Format(kManagedStreamSeekWrongPositionMessage, static_cast<unsigned long long>(position),
                                   static_cast<long long>(newPosition))
                                .c_str());
                m_BufferData = nullptr;
                break;
            }
            m_StreamPosition = position;
            m_Position = m_StreamPosition;
        }

        int32_t read = 0;
        uint8_t* data = Refill(m_ReadBufferSize, read);
        if (data == nullptr)
            break;
        m_BufferData = data;
        m_BufferStart = m_StreamPosition;
        m_BufferedCount = read;
        m_Position += static_cast<uint64_t>(read);
        m_StreamPosition += static_cast<uint64_t>(read);
    }

    m_BufferedCount = 0;
    if (bytesRead != nullptr)
        *bytesRead = total;
    return total > 0;
}

bool ManagedStreamFile::Read(uint64_t size, void* destination, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, destination, bytesRead);
}

bool ManagedStreamFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ManagedStreamFile::Write(uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ManagedStreamFile::Seek(int64_t offset, FileOrigin origin)
{
    int64_t base = 0;
    switch (origin)
    {
    case kFileOriginBegin:
        base = 0;
        break;
    case kFileOriginCurrent:
        base = ClampToStreamPosition(m_Position);
        break;
    case kFileOriginEnd:
        base = ClampToStreamPosition(Size());
        break;
    default:
        return true;
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset > 0 ? kMaxStreamPosition : 0;
    m_Position = target < 0 ? 0 : static_cast<uint64_t>(target);
    return true;
}

uint64_t ManagedStreamFile::Size()
{
    if (m_CachedLength != 0)
        return m_CachedLength;
    const ManagedStreamServices& services = GetManagedStreamServices();
    if (!IsOpen() || services.length == nullptr)
    {
        ErrorString(kManagedStreamSizeMethodInvalidMessage);
        return 0;
    }
    int64_t length = -1;
    AttachThreadToManagedRuntimeIfNeeded(m_Domain);
    if (!services.length(m_Stream, &length))
        return 0;
    if (length < 0)
    {
        ErrorString(Format(kManagedStreamNegativeLengthMessage, static_cast<long long>(length)).c_str());
        return 0;
    }
    m_CachedLength = static_cast<uint64_t>(length);
    return m_CachedLength;
}

FileEntry CreateManagedStreamFileEntry(MemoryLabel label, ManagedObject* stream, const ManagedGCHandle& streamHandle,
                                       ManagedDomain* domain, int32_t bufferSize)
{
    ManagedStreamFile* file = TOLVO_NEW(ManagedStreamFile, label)(stream, streamHandle, domain, bufferSize);
    return MakeFileObjectEntry(label, file, true);
}
