// StreamFileHandler: a one-shot file handler that forwards every file operation of one entry to a FileObject,
// so code that reads through a FileEntry (archive headers and directories) can read memory like a file.
// Also the functions that wrap a file object, or bytes in memory, in such an entry.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileObjectIOHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

// Reported when a copy of a one-shot entry is opened after the entry's stream was opened (or the entry was
// closed): "A stream file entry opens once; it was already opened or closed."
extern const char* const kStreamFileEntryReopenedMessage;

class StreamFileHandler : public FileObjectIOHandler<FileIOHandler>
{
public:
    // MakeFileObjectEntry allocates the handler; label is the stream's (an owned stream is freed under it).
    StreamFileHandler(FileObject* stream, MemoryLabel label, bool ownsStream)
        : m_Stream(stream), m_Label(label), m_OwnsStream(ownsStream)
    {
    }

    // Stores the stream in the entry's handle word when it is open; false (nothing stored) otherwise. Only
    // one open of the entry and its copies succeeds: any later one is refused (kFileErrorFailed, reported)
    // without touching the stream.
    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override;
    // Closing the entry that holds the stream, or any copy before the stream was opened, closes (and destroys)
    // an owned stream; the handler is closed from then on. Every close clears the entry's handle and
    // file-handler words.
    bool Close(FileEntry& entry) override;

private:
    enum State : uint8_t
    {
        kUnopened,
        kOpening, // an Open is checking the stream
        kOpen,
        kClosed,
    };
    // Closes (owned: destroys) the stream and keeps the closed handler in the process-wide list.
    bool Retire();

    FileObject* m_Stream;
    MemoryLabel m_Label;
    bool m_OwnsStream;
    std::atomic<uint8_t> m_State{kUnopened};
    StreamFileHandler* m_NextClosed = nullptr;
};

// An entry (empty path, no path handler) whose file handler is a new StreamFileHandler around file. The
// entry (and every copy of it) can be opened once; closing it closes the handler (and deletes file when
// ownsFile). The handler itself is never freed: copies of the entry may still point at it, and FileEntry
// tells no handler when a copy goes away, so a closed handler stays to refuse their opens.
FileEntry MakeFileObjectEntry(MemoryLabel label, FileObject* file, bool ownsFile);
// A MemoryFile over a ContiguousMemoryFileData wrapping the bytes (owned with takeOwnership), in an entry.
// A size above kMaxMemoryFileSize is reported and gives an entry that never opens.
FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* data, uint64_t size, bool takeOwnership);
// A MemoryFile over existing data; drops one reference of the caller's when releaseCallerReference.
FileEntry MakeMemoryFileEntryForData(MemoryLabel label, FileOpenMode mode, MemoryFileData* data,
                                     bool releaseCallerReference);
