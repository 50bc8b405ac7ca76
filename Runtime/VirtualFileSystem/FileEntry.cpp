#include "Runtime/VirtualFileSystem/FileEntry.h"

#include <sys/stat.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kFileMoveRollbackFailedMessage =
    "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'";
const char* const kFileMoveBackupDeleteFailedMessage = "Unable to delete backup after file move operation from '%s' to '%s'.";

FileEntry::FileEntry(const FileEntry& other)
{
    std::memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_Handler = other.m_Handler;
    m_FileHandler = other.m_FileHandler;
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
    Clear();
    std::memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_Handler = other.m_Handler;
    m_FileHandler = other.m_FileHandler;
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
    return *this;
}

FileEntry::~FileEntry()
{
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
}

void FileEntry::Clear()
{
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_FileHandler = nullptr;
    m_Handle = nullptr;
    m_Error = kFileErrorNone;
}

void FileEntry::CopyPath(const char* path)
{
    if (path == nullptr)
        path = "";
    std::strncpy(m_Path, path, kFileEntryPathCapacity - 1);
    m_Path[kFileEntryPathCapacity - 1] = '\0';
    for (char* p = m_Path; *p != '\0'; ++p)
    {
        if (*p == '\\')
            *p = '/';
    }
}

void FileEntry::Assign(const char* path)
{
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
    Reset(path);
}

void FileEntry::Reset(const char* path)
{
    Clear();
    CopyPath(path);
    // The handler is chosen from the text as the caller wrote it.
    FileSystemHandler* handler = GetFileSystem().FindHandler(path != nullptr ? path : "");
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

const char* FileEntry::GetFileName() const
{
    const char* slash = std::strrchr(m_Path, '/');
    if (slash == nullptr)
        slash = std::strrchr(m_Path, '\\');
    return slash != nullptr ? slash + 1 : m_Path;
}

bool FileEntry::Exists() { return m_Handler != nullptr && m_Handler->Exists(*this); }
bool FileEntry::IsDirectory() { return m_Handler != nullptr && m_Handler->IsDirectory(*this); }
bool FileEntry::IsExistingDirectory() { return IsDirectory() && Exists(); }
bool FileEntry::IsSymbolicLink() { return m_Handler != nullptr && m_Handler->IsSymbolicLink(*this); }
bool FileEntry::IsReadOnly() { return m_Handler != nullptr && m_Handler->IsReadOnly(*this); }
bool FileEntry::IsLocked() { return m_Handler != nullptr && m_Handler->IsLocked(*this); }
uint64_t FileEntry::Size() { return m_FileHandler != nullptr ? m_FileHandler->Size(*this) : 0; }
uint64_t FileEntry::GetModificationTime() { return m_Handler != nullptr ? m_Handler->GetModificationTime(*this) : 0; }
bool FileEntry::Touch() { return m_Handler != nullptr && m_Handler->Touch(*this); }
bool FileEntry::SetFileFlags(uint32_t mask, uint32_t flags)
{
    return m_Handler != nullptr && m_Handler->SetFileFlags(*this, mask, flags);
}
bool FileEntry::CreateAsFile() { return m_Handler != nullptr && m_Handler->CreateAsFile(*this); }
bool FileEntry::CreateDirectory() { return m_Handler != nullptr && m_Handler->CreateAsDirectory(*this); }
bool FileEntry::Delete(bool recursive) { return m_Handler != nullptr && m_Handler->Delete(*this, recursive); }
bool FileEntry::ResolveSymbolicLink(FileEntry* out)
{
    return m_Handler != nullptr && out != nullptr && m_Handler->ResolveRealPath(*this, *out);
}

bool FileEntry::Lock(FileLockMode mode, FileAccessor* accessor)
{
    if (m_Handler == nullptr)
        return false;
    const bool locked = m_Handler->Lock(*this, mode);
    if (locked && accessor != nullptr)
    {
        accessor->m_Entry = *this;
        accessor->m_Entry.m_Handle = m_Handle;
    }
    return locked;
}

namespace
{
// Whether both paths name the same existing file or folder (the same device and inode).
bool IsSameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    if (lstat(a, &sa) != 0 || lstat(b, &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

bool FileEntry::MoveTo(FileEntry& destination, uint32_t flags)
{
    if (m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    if (m_Handler != destination.m_Handler)
    {
        m_Error = kFileErrorCrossDevice;
        return false;
    }
    if (!Exists())
    {
        m_Error = kFileErrorNotFound;
        return false;
    }
    if (!destination.Exists())
        return m_Handler->Move(*this, destination);
    if ((flags & kFileMoveReplaceExisting) == 0)
    {
        m_Error = kFileErrorAlreadyExists;
        return false;
    }
    // Moving something onto itself changes nothing; setting the destination aside first would take the
    // source away with it.
    if (std::strcmp(m_Path, destination.m_Path) == 0 || IsSameFile(m_Path, destination.m_Path))
        return true;

    // The existing destination is kept as a backup beside it until the move has succeeded.
    char guidText[33] = {};
    GUIDToString(GenerateGUID(), guidText);
    const CoreString backupPath = Format("%s.backup-%s", destination.m_Path, guidText);
    FileEntry backup(backupPath.c_str());
    if (!m_Handler->Move(destination, backup))
    {
        m_Error = destination.m_Error;
        return false;
    }
    if (!m_Handler->Move(*this, destination))
    {
        if (!m_Handler->Move(backup, destination))
            ErrorString(Format(kFileMoveRollbackFailedMessage, m_Path, destination.m_Path, backupPath.c_str()).c_str());
        return false;
    }
    if (!backup.Delete(true))
        WarningString(Format(kFileMoveBackupDeleteFailedMessage, m_Path, destination.m_Path).c_str());
    return true;
}

FileAccessor::~FileAccessor()
{
    if (m_Opened && m_Entry.GetFileHandler() != nullptr)
        m_Entry.GetFileHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags)
{
    // Re-opening releases what the previous open holds (even a failed open keeps a handle cell).
    if (m_Opened && m_Entry.GetFileHandler() != nullptr)
        m_Entry.GetFileHandler()->Close(m_Entry);
    m_Entry = entry;
    m_Opened = true;
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, static_cast<int>(flags));
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr ? handler->Position(m_Entry) : 0;
}

uint64_t FileAccessor::Size()
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}

bool FileAccessor::SetLength(uint64_t size)
{
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->SetLength(m_Entry, size);
}

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler == nullptr || handler->Close(m_Entry);
}
