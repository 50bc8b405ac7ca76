// StreamFileHandler: a one-shot file handler that forwards every file operation of one entry to a FileObject,
// so code that reads through a FileEntry (archive headers and directories) can read memory like a file.
// Also the functions that wrap a file object, or bytes in memory, in such an entry.
#pragma once

#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileObjectIOHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

class StreamFileHandler : public FileObjectIOHandler<FileIOHandler>
{
public:
    // The handler is allocated under label by MakeFileObjectEntry and frees itself when its entry closes.
    StreamFileHandler(FileObject* stream, MemoryLabel label, bool ownsStream)
        : m_Stream(stream), m_Label(label), m_OwnsStream(ownsStream)
    {
    }

    // Stores the stream in the entry's handle word when it is open; false (nothing stored) otherwise.
    bool Open(FileEntry& entry, FileOpenMode mode, int flags) override;
    // Closes (and destroys) an owned stream, then destroys the handler and clears the entry's handle and
    // file-handler words: such an entry opens once.
    bool Close(FileEntry& entry) override;

private:
    FileObject* m_Stream;
    MemoryLabel m_Label;
    bool m_OwnsStream;
};

// An entry (empty path, no path handler) whose file handler is a new StreamFileHandler around file. The
// entry (and every copy of it) can be opened once; closing it deletes the handler (and file when ownsFile).
FileEntry MakeFileObjectEntry(MemoryLabel label, FileObject* file, bool ownsFile);
// A MemoryFile over a ContiguousMemoryFileData wrapping the bytes (owned with takeOwnership), in an entry.
// A size above kMaxMemoryFileSize is reported and gives an entry that never opens.
FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* data, uint64_t size, bool takeOwnership);
// A MemoryFile over existing data; drops one reference of the caller's when releaseCallerReference.
FileEntry MakeMemoryFileEntryForData(MemoryLabel label, FileOpenMode mode, MemoryFileData* data,
                                     bool releaseCallerReference);
