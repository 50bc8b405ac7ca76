#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
FileObject* StreamOf(FileEntry& entry)
{
    return static_cast<FileObject*>(entry.GetHandle());
}
} // namespace

bool StreamFileHandler::Open(FileEntry& entry, FileOpenMode, int)
{
    if (m_Stream == nullptr || !m_Stream->IsOpen())
        return false;
    entry.SetHandle(m_Stream);
    return true;
}

bool StreamFileHandler::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr && stream->ReadAt(position, size, destination, bytesRead);
}

bool StreamFileHandler::Read(FileEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr && stream->Read(size, destination, bytesRead);
}

bool StreamFileHandler::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* source,
                                uint64_t* bytesWritten)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr && stream->WriteAt(position, size, source, bytesWritten);
}

bool StreamFileHandler::Write(FileEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr && stream->Write(size, source, bytesWritten);
}

bool StreamFileHandler::Close(FileEntry& entry)
{
    bool result = true;
    if (m_OwnsStream && m_Stream != nullptr)
    {
        result = m_Stream->Close();
        TOLVO_DELETE(m_Stream, m_Label);
    }
    entry.SetHandle(nullptr);
    entry.SetHandlers(entry.GetHandler(), nullptr);
    TOLVO_DELETE(this, m_Label);
    return result;
}

bool StreamFileHandler::Seek(FileEntry& entry, int64_t offset, FileOrigin origin)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr && stream->Seek(offset, origin);
}

uint64_t StreamFileHandler::Position(FileEntry& entry)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr ? stream->Position() : 0;
}

bool StreamFileHandler::SetLength(FileEntry& entry, uint64_t size)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr && stream->SetLength(size);
}

uint64_t StreamFileHandler::Size(FileEntry& entry)
{
    FileObject* stream = StreamOf(entry);
    return stream != nullptr ? stream->Size() : 0;
}

FileEntry MakeFileObjectEntry(MemoryLabel label, FileObject* file, bool ownsFile)
{
    FileEntry entry;
    StreamFileHandler* handler = TOLVO_NEW(StreamFileHandler, label)(file, label, ownsFile);
    entry.SetHandlers(nullptr, handler);
    return entry;
}

FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* data, uint64_t size, bool takeOwnership)
{
    if (size > kMaxMemoryFileSize)
    {
        // The contents refuse the size (and free owned bytes); the entry then holds no file and never opens.
        ReportMemoryFileSizeTooLarge(size);
        ContiguousMemoryFileData refused(label, data, size, takeOwnership);
        return MakeFileObjectEntry(label, nullptr, false);
    }
    ContiguousMemoryFileData* contents = TOLVO_NEW(ContiguousMemoryFileData, label)(label, data, size, takeOwnership);
    return MakeMemoryFileEntryForData(label, mode, contents, true);
}

FileEntry MakeMemoryFileEntryForData(MemoryLabel label, FileOpenMode mode, MemoryFileData* data,
                                     bool releaseCallerReference)
{
    MemoryFile* file = TOLVO_NEW(MemoryFile, label)(label, data, mode);
    if (releaseCallerReference && data != nullptr)
        data->Release();
    return MakeFileObjectEntry(label, file, true);
}
