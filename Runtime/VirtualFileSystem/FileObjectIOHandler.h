// FileObjectIOHandler: the data operations of a handler whose open entries keep a FileObject in their handle
// word (the memory, archive and stream handlers), forwarded to that object.
#pragma once

#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"

// Base is FileIOHandler or FileSystemHandler. The deriving handler's Open stores the object it opened with
// SetOpenFileObject and its Close clears the handle; on an entry with no open object every operation fails
// (Position and Size give 0). A handler overrides any operation it answers differently.
template <class Base>
class FileObjectIOHandler : public Base
{
public:
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr && file->ReadAt(position, size, destination, bytesRead);
    }

    bool Read(FileEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr && file->Read(size, destination, bytesRead);
    }

    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* source,
                 uint64_t* bytesWritten) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr && file->WriteAt(position, size, source, bytesWritten);
    }

    bool Write(FileEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr && file->Write(size, source, bytesWritten);
    }

    bool Seek(FileEntry& entry, int64_t offset, FileOrigin origin) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr && file->Seek(offset, origin);
    }

    uint64_t Position(FileEntry& entry) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr ? file->Position() : 0;
    }

    bool SetLength(FileEntry& entry, uint64_t size) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr && file->SetLength(size);
    }

    uint64_t Size(FileEntry& entry) override
    {
        FileObject* file = OpenFileObject(entry);
        return file != nullptr ? file->Size() : 0;
    }

protected:
    // The handle word holds a FileObject* (converted from that type, so handlers may cast it back down to
    // the file type they opened).
    static FileObject* OpenFileObject(const FileEntry& entry) { return static_cast<FileObject*>(entry.GetHandle()); }
    static void SetOpenFileObject(FileEntry& entry, FileObject* file) { entry.SetHandle(file); }
};
