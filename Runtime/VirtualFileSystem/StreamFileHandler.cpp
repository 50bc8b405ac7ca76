#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

#include "Runtime/Allocator/MemoryManager.h"

bool StreamFileHandler::Open(FileEntry& entry, FileOpenMode, int)
{
    if (m_Stream == nullptr || !m_Stream->IsOpen())
        return false;
    SetOpenFileObject(entry, m_Stream);
    return true;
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
