#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kStreamFileEntryReopenedMessage = "A stream file entry opens once; it was already opened or closed.";

namespace
{
// Closed handlers, kept for the life of the process (see MakeFileObjectEntry); linked through m_NextClosed.
std::atomic<StreamFileHandler*> s_ClosedHandlers{nullptr};
} // namespace

bool StreamFileHandler::Open(FileEntry& entry, FileOpenMode, int)
{
    uint8_t expected = kUnopened;
    if (!m_State.compare_exchange_strong(expected, kOpening, std::memory_order_acq_rel))
    {
        entry.SetError(kFileErrorFailed);
        ErrorString(kStreamFileEntryReopenedMessage);
        return false;
    }
    if (m_Stream == nullptr || !m_Stream->IsOpen())
    {
        // Nothing was handed out: another copy may still try (or a close consume the entry).
        entry.SetError(kFileErrorFailed);
        m_State.store(kUnopened, std::memory_order_release);
        return false;
    }
    SetOpenFileObject(entry, m_Stream);
    m_State.store(kOpen, std::memory_order_release);
    return true;
}

bool StreamFileHandler::Close(FileEntry& entry)
{
    // Only the entry holding the stream closes an open handler; the close of a refused copy (or of one whose
    // open failed) must not pull the stream from under it. Before any open, a close consumes the entry.
    const bool holdsStream = entry.GetHandle() != nullptr;
    uint8_t expected = holdsStream ? kOpen : kUnopened;
    const bool retire = m_State.compare_exchange_strong(expected, kClosed, std::memory_order_acq_rel);
    entry.SetHandle(nullptr);
    entry.SetHandlers(entry.GetHandler(), nullptr);
    return retire ? Retire() : true;
}

bool StreamFileHandler::Retire()
{
    bool result = true;
    if (m_OwnsStream && m_Stream != nullptr)
    {
        result = m_Stream->Close();
        TOLVO_DELETE(m_Stream, m_Label);
    }
    m_Stream = nullptr;
    StreamFileHandler* head = s_ClosedHandlers.load(std::memory_order_relaxed);
    do
        m_NextClosed = head;
    while (!s_ClosedHandlers.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
    return result;
}

FileEntry MakeFileObjectEntry(MemoryLabel label, FileObject* file, bool ownsFile)
{
    FileEntry entry;
    // Under the file label, not the caller's: the handler outlives the entry (the caller's label may be a
    // temporary one).
    StreamFileHandler* handler = TOLVO_NEW(StreamFileHandler, kMemFile)(file, label, ownsFile);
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
