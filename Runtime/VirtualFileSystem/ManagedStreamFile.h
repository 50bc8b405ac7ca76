// ManagedStreamFile: a read-only, seekable open file over a managed stream object (for example an asset
// bundle that scripts load from a stream), refilled through a managed byte buffer by the stream helpers of
// the scripting runtime; and the function that wraps one in a FileEntry.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Utilities/ManagedGCHandle.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

// Errors reported by the file (all as errors).
extern const char* const kManagedStreamReadBufferAllocationFailedMessage; // size / 1024, size
extern const char* const kManagedStreamReadMethodInvalidMessage;
extern const char* const kManagedStreamReadTooManyBytesMessage; // bytes read, requested
extern const char* const kManagedStreamSeekMethodInvalidMessage;
extern const char* const kManagedStreamSizeMethodInvalidMessage;
// What the managed side may answer that the file refuses rather than trusts.
extern const char* const kManagedStreamReadNegativeCountMessage;   // bytes read
extern const char* const kManagedStreamSeekWrongPositionMessage;   // requested position, position answered
extern const char* const kManagedStreamNegativeLengthMessage;      // length answered
extern const char* const kManagedStreamPositionOutOfRangeMessage;  // requested position
extern const char* const kManagedStreamInvalidBufferSizeMessage;    // size given, size used

class ManagedStreamFile : public FileObject
{
public:
    static constexpr int32_t kDefaultReadBufferSize = 32768;

    // Takes over streamHandle (released on Close). A bufferSize of 0 uses kDefaultReadBufferSize, and so does
    // a negative one (reported).
    ManagedStreamFile(ManagedObject* stream, const ManagedGCHandle& streamHandle, ManagedDomain* domain,
                      int32_t bufferSize);
    ~ManagedStreamFile() override;

    bool IsOpen() override { return m_StreamHandle.m_Handle != -1; }
    // Releases both handles and forgets the buffer; always true.
    bool Close() override;
    // Reads sequentially through the buffer; a read elsewhere costs one managed seek and one refill. True
    // when anything was copied.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override;
    // Only moves the position (never below 0); the stream is seeked by the next read. Always true.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    // The stream's length, asked once it is known to be non-zero (a length of 0 is asked again).
    uint64_t Size() override;
    bool IsNativeFile() override { return false; }

    int32_t GetReadBufferSize() const { return m_ReadBufferSize; }

private:
    bool EnsureReadBuffer();
    // Reads at most count bytes into the buffer; the buffer's first byte, or null at the end of the stream or
    // on failure (bytesRead is 0 then).
    uint8_t* Refill(int32_t count, int32_t& bytesRead);
    bool SeekStream(int64_t offset, FileOrigin origin, int64_t& newPosition);

    ManagedObject* m_Stream;
    ManagedGCHandle m_StreamHandle;
    ManagedObject* m_ReadBuffer = nullptr;
    ManagedGCHandle m_ReadBufferHandle;
    int32_t m_ReadBufferSize;
    uint8_t* m_BufferData = nullptr;
    // 64-bit (not 32) so that streams beyond 4 GiB never match the buffer at a wrapped position.
    uint64_t m_BufferStart = 0;
    int32_t m_BufferedCount = 0;
    uint64_t m_Position = 0;
    uint64_t m_StreamPosition = 0;
    uint64_t m_CachedLength = 0;
    ManagedDomain* m_Domain;
};

// Allocates a ManagedStreamFile under label (taking over streamHandle; bufferSize 0 means 32768) and wraps it
// in an entry that owns it: open the entry with FileAccessor::Open, read it like any file, and closing it
// deletes the file.
FileEntry CreateManagedStreamFileEntry(MemoryLabel label, ManagedObject* stream, const ManagedGCHandle& streamHandle,
                                       ManagedDomain* domain, int32_t bufferSize);
