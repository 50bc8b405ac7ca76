#include "Runtime/VirtualFileSystem/FileEntry.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNormalization.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

const char* const kFileMoveBackupSuffix = "bak";
const char* const kFileMoveTemporarySuffix = "tmp";
const char* const kFileMoveRollbackFailedMessage =
    "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'";
const char* const kFileMoveBackupDeleteFailedMessage = "Unable to delete backup after file move operation from '%s' to '%s'.";
const char* const kFileMoveCleanupFailedMessage =
    "Unable to cleanup copied data after failed file move operation from '%s' to '%s'.";
const char* const kFileCopyLinkLoopMessage = "Skipping '%s' while copying: the folder is already being copied (symbolic-link loop).";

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

bool FileEntry::CopyPath(const char* path)
{
    if (path == nullptr)
        path = "";
    // Only the first 1039 characters are kept (for messages); an entry whose path was cut stays unbound so
    // that no operation reaches the file the cut name happens to denote.
    const size_t length = strnlen(path, kFileEntryPathCapacity);
    const size_t kept = length < kFileEntryPathCapacity ? length : kFileEntryPathCapacity - 1;
    std::memcpy(m_Path, path, kept);
    m_Path[kept] = '\0';
    for (char* p = m_Path; *p != '\0'; ++p)
    {
        if (*p == '\\')
            *p = '/';
    }
    if (length >= kFileEntryPathCapacity)
    {
        m_Error = kFileErrorNameTooLong;
        return false;
    }
    return true;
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
    if (!CopyPath(path))
        return;
    // The handler is chosen from the text as the caller wrote it.
    FileSystemHandler* handler = GetFileSystem().FindHandler(path != nullptr ? path : "");
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

void FileEntry::AssignWithHandler(const char* path, FileSystemHandler* handler)
{
    Clear();
    if (CopyPath(path) && handler != nullptr)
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
bool FileEntry::ExistsLocally()
{
    LocalFileSystemHandler* local = GetFileSystem().GetLocalHandler();
    return m_Path[0] != '\0' && m_Error != kFileErrorNameTooLong && local->Exists(*this);
}
bool FileEntry::IsDirectory() { return m_Handler != nullptr && m_Handler->IsDirectory(*this); }
bool FileEntry::IsExistingDirectory() { return IsDirectory() && Exists(); }
bool FileEntry::HasFileFlag4() { return m_Handler != nullptr && m_Handler->HasFileFlag4(*this); }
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
bool FileEntry::CreateAsDirectory() { return m_Handler != nullptr && m_Handler->CreateAsDirectory(*this); }
bool FileEntry::Delete(bool recursive) { return m_Handler != nullptr && m_Handler->Delete(*this, recursive); }
bool FileEntry::DeleteTree() { return m_Handler != nullptr && m_Handler->DeleteTree(*this); }
bool FileEntry::ResolveRealPath(FileEntry& out) { return m_Handler != nullptr && m_Handler->ResolveRealPath(*this, out); }
bool FileEntry::SetReadOnly(bool readOnly) { return m_Handler != nullptr && m_Handler->SetReadOnly(*this, readOnly); }
bool FileEntry::SetHidden(bool hidden) { return m_Handler != nullptr && m_Handler->SetHidden(*this, hidden); }
Hash128 FileEntry::GetContentHash() { return m_Handler != nullptr ? m_Handler->GetContentHash(*this) : Hash128(); }

bool FileEntry::TryGetContentHash(Hash128& out)
{
    out = Hash128();
    if (ExistsLocally())
        return false;
    return m_Handler != nullptr && m_Handler->TryGetContentHash(*this, out);
}

bool FileEntry::GetPhysicalLocation(CoreString& path, uint64_t& offset, uint64_t& size)
{
    return m_Handler != nullptr && m_Handler->GetPhysicalLocation(*this, path, offset, size);
}

bool FileEntry::ToParentDirectory()
{
    if (m_Handler == nullptr)
        return false;
    CoreString parent(kMemString);
    if (!m_Handler->GetParentDirectory(m_Path, parent))
        return false;
    Assign(parent.c_str());
    return true;
}

bool FileEntry::MoveWithinHandler(FileEntry& destination)
{
    if (m_Handler == nullptr)
        return false;
    if (m_Handler != destination.m_Handler || m_FileHandler != destination.m_FileHandler)
    {
        m_Error = kFileErrorCrossDevice;
        return false;
    }
    return m_Handler->Move(*this, destination);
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
bool SameHandlers(const FileEntry& a, const FileEntry& b)
{
    return a.GetHandler() == b.GetHandler() && a.GetFileHandler() == b.GetFileHandler();
}

bool IsLocalEntry(const FileEntry& entry) { return dynamic_cast<LocalFileSystemHandler*>(entry.GetHandler()) != nullptr; }

// The entry's path made absolute with '.', '..' and repeated '/' resolved. For a local path the existing
// leading part is also resolved through symbolic links, so two spellings of one folder compare equal.
CoreString ComparablePath(const FileEntry& entry)
{
    CoreString path = SimplifyPathName(GetFileSystem().ToAbsolutePath(entry.GetPath()), false);
    if (!IsLocalEntry(entry))
        return path;
    // Find the longest existing prefix and resolve it; the missing rest is appended as written.
    CoreString prefix(path);
    CoreString rest(kMemTempAlloc);
    while (!prefix.empty())
    {
        char resolved[PATH_MAX];
        if (realpath(prefix.c_str(), resolved) != nullptr)
        {
            CoreString result(resolved, kMemString);
            if (!rest.empty())
            {
                if (result.empty() || result.back() != '/')
                    result.push_back('/');
                result.append(rest.c_str());
            }
            return result;
        }
        const size_t slash = prefix.rfind('/');
        if (slash == CoreString::npos)
            break;
        CoreString component(prefix.c_str() + slash + 1, kMemTempAlloc);
        if (!rest.empty())
            component.push_back('/');
        component.append(rest.c_str());
        rest = component;
        prefix.resize(slash);
    }
    return path;
}

enum class Nesting
{
    kApart,
    kSame,
    kInside, // the destination lies below the source
};

// Whether destination is the source itself or lies inside the source's tree.
Nesting GetNesting(const FileEntry& source, const FileEntry& destination)
{
    if (!(IsLocalEntry(source) && IsLocalEntry(destination)) && source.GetHandler() != destination.GetHandler())
        return Nesting::kApart;
    const CoreString from = ComparablePath(source);
    const CoreString to = ComparablePath(destination);
    if (from == to)
        return Nesting::kSame;
    if (to.size() > from.size() && std::memcmp(to.c_str(), from.c_str(), from.size()) == 0 &&
        (to[from.size()] == '/' || (!from.empty() && from.back() == '/')))
        return Nesting::kInside;
    return Nesting::kApart;
}

// A sibling path for a backup or a moved-away folder: path + suffix, with a number added when something
// already exists there (renaming onto it would replace a file that belongs to someone else).
bool MakeFreeSiblingPath(const FileEntry& entry, const char* suffix, FileEntry& out)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const CoreString candidate = attempt == 0 ? Format("%s%s", entry.GetPath(), suffix)
                                                  : Format("%s%s%d", entry.GetPath(), suffix, attempt);
        out.Assign(candidate.c_str());
        if (!out.IsBound())
            return false;
        if (!out.Exists())
            return true;
    }
    out.SetError(kFileErrorAlreadyExists);
    return false;
}
} // namespace

// The folders a copy has entered and created so far (device and inode), so that a symbolic link that
// leads back into either is not followed.
struct FileEntry::CopyContext
{
    std::vector<std::pair<uint64_t, uint64_t>> folders;

    static bool Identify(const FileEntry& entry, std::pair<uint64_t, uint64_t>& id)
    {
        struct stat status;
        if (!IsLocalEntry(entry) || stat(entry.GetPath(), &status) != 0)
            return false;
        id = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
        return true;
    }
    bool Contains(const std::pair<uint64_t, uint64_t>& id) const
    {
        for (const auto& folder : folders)
        {
            if (folder == id)
                return true;
        }
        return false;
    }
};

bool FileEntry::CopyTo(FileEntry& destination, uint32_t flags)
{
    if (m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    if (GetNesting(*this, destination) != Nesting::kApart)
    {
        // Copying onto itself would truncate the source; into its own subtree would never end.
        m_Error = kFileErrorFailed;
        return false;
    }
    CopyContext context;
    return CopyToInternal(destination, flags, context);
}

bool FileEntry::CopyToInternal(FileEntry& destination, uint32_t flags, CopyContext& context)
{
    if (m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    if (flags & kFileMoveDeleteDestination)
        destination.Delete(true);

    if (IsDirectory())
    {
        std::pair<uint64_t, uint64_t> id;
        if (CopyContext::Identify(*this, id))
        {
            if (context.Contains(id))
            {
                WarningString(Format(kFileCopyLinkLoopMessage, m_Path).c_str());
                return true;
            }
            context.folders.push_back(id);
        }
        DirectoryListing listing(kMemTempAlloc);
        uint64_t total = 0;
        m_Handler->Enumerate(*this, &listing, false, &total, 0);
        destination.CreateAsDirectory();
        if (CopyContext::Identify(destination, id))
            context.folders.push_back(id);
        const uint32_t childFlags = flags & ~static_cast<uint32_t>(kFileMoveDeleteDestination);
        bool result = true;
        for (uint32_t i = 0; i < listing.size() && result; ++i)
        {
            FileEntry child(listing[i].path);
            const char* name = std::strrchr(listing[i].path, '/');
            name = name != nullptr ? name + 1 : listing[i].path;
            const CoreString childPath = Format("%s/%s", destination.m_Path, name);
            FileEntry childDestination(childPath.c_str());
            result = child.CopyToInternal(childDestination, childFlags, context);
        }
        return result;
    }

    if (flags & kFileMoveRollbackCopy)
    {
        // Restoring a partly deleted source: what is still there is kept, only missing files come back.
        if (destination.Exists())
            return true;
    }
    if (SameHandlers(*this, destination))
        return m_Handler->Copy(*this, destination);
    return CopyFileContents(*this, destination);
}

bool CopyFileContents(FileEntry& from, FileEntry& destination)
{
    FileAccessor source;
    if (!source.Open(from, kFileOpenRead, 0))
    {
        from.SetError(source.GetEntry().GetError());
        return false;
    }
    FileAccessor target;
    if (!target.Open(destination, kFileOpenWrite, 0))
    {
        destination.SetError(target.GetEntry().GetError());
        return false;
    }
    const uint64_t size = source.Size();
    if (size == 0)
        return target.Close();
    const uint64_t bufferSize = size >= 65536 ? 65536 : size;
    void* buffer = MallocWithLabel(bufferSize, 16, kMemTempAlloc);
    if (buffer == nullptr)
        return false;
    uint64_t total = 0;
    bool writeFailed = false;
    while (total < size)
    {
        uint64_t read = 0;
        if (!source.Read(bufferSize, buffer, &read) || read == 0)
            break;
        uint64_t written = 0;
        if (!target.Write(read, buffer, &written) || written != read)
        {
            writeFailed = true;
            break;
        }
        total += read;
    }
    FreeWithLabel(buffer, kMemTempAlloc);
    if (writeFailed)
    {
        destination.SetError(target.GetEntry().GetError());
        return false;
    }
    return target.Close() && total == size;
}

bool FileEntry::MoveByCopy(FileEntry& destination, uint32_t flags)
{
    if (m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    if (!(flags & kFileMoveDeleteDestination) && destination.Exists())
    {
        // The copy would overwrite it and a failure would then remove it: never lose a destination here.
        destination.m_Error = kFileErrorAlreadyExists;
        return false;
    }
    const bool existedBefore = destination.Exists();
    if (!CopyTo(destination, flags))
    {
        // Remove only what this copy created.
        if (!existedBefore && destination.Exists() && !destination.Delete(true))
            ErrorString(Format(kFileMoveCleanupFailedMessage, m_Path, destination.m_Path).c_str());
        return false;
    }
    if (!IsDirectory())
    {
        if (Delete(false))
            return true;
        if (!destination.Delete(false))
            ErrorString(Format(kFileMoveCleanupFailedMessage, m_Path, destination.m_Path).c_str());
        return false;
    }

    // A folder: move it aside first where the handler can, so a failed delete leaves the source path free
    // for the rollback copy.
    FileEntry temporary;
    bool movedAside = false;
    if (MakeFreeSiblingPath(*this, kFileMoveTemporarySuffix, temporary))
    {
        if (SameHandlers(*this, temporary))
            movedAside = m_Handler->Move(*this, temporary);
        else
            m_Error = kFileErrorCrossDevice;
    }
    if (!movedAside)
    {
        if (m_Error != kFileErrorNotSupported && m_Error != kFileErrorCrossDevice)
        {
            if (!destination.Delete(true))
                ErrorString(Format(kFileMoveCleanupFailedMessage, m_Path, destination.m_Path).c_str());
            return false;
        }
        temporary = *this;
    }
    if (temporary.Delete(true))
        return true;
    m_Error = temporary.m_Error;
    if (destination.CopyTo(*this, kFileMoveRollbackCopy))
        return false;
    ErrorString(Format(kFileMoveRollbackFailedMessage, m_Path, destination.m_Path, destination.m_Path).c_str());
    return false;
}

bool FileEntry::MoveTo(FileEntry& destination, uint32_t flags)
{
    if (m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    const Nesting nesting = GetNesting(*this, destination);
    if (nesting == Nesting::kSame)
        return Exists();
    if (nesting == Nesting::kInside)
    {
        m_Error = kFileErrorFailed;
        return false;
    }

    if (SameHandlers(*this, destination))
    {
        if (m_Handler->Move(*this, destination))
            return true;
    }
    else
        m_Error = kFileErrorCrossDevice;
    if (m_Error != kFileErrorNotSupported && m_Error != kFileErrorCrossDevice)
        return false;
    if (!Exists())
    {
        m_Error = kFileErrorNotFound;
        return false;
    }

    if (!destination.Exists())
        return MoveByCopy(destination, flags & ~static_cast<uint32_t>(kFileMoveDeleteDestination));

    // An existing destination is always set aside before copying (with or without kFileMoveKeepBackup):
    // the copy would otherwise overwrite it, and cleaning up a failed copy would delete it.
    FileEntry backup;
    if (!MakeFreeSiblingPath(destination, kFileMoveBackupSuffix, backup))
    {
        destination.m_Error = backup.GetError() != kFileErrorNone ? backup.GetError() : kFileErrorFailed;
        return false;
    }
    if (!SameHandlers(destination, backup))
    {
        destination.m_Error = kFileErrorCrossDevice;
        return false;
    }
    if (!destination.m_Handler->Move(destination, backup))
        return false;
    backup.SetFileFlags(11, 3);

    if (MoveByCopy(destination, flags & ~static_cast<uint32_t>(kFileMoveDeleteDestination)))
    {
        if (!backup.Delete(true))
            ErrorString(Format(kFileMoveBackupDeleteFailedMessage, m_Path, destination.m_Path).c_str());
        return true;
    }
    if (SameHandlers(destination, backup) && backup.m_Handler->Move(backup, destination))
        return false;
    ErrorString(Format(kFileMoveRollbackFailedMessage, m_Path, destination.m_Path, backup.m_Path).c_str());
    return false;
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
    if (entry.GetError() == kFileErrorNameTooLong)
        m_Entry.SetError(kFileErrorNameTooLong);
    FileIOHandler* handler = m_Entry.GetFileHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, static_cast<int>(flags));
}

bool FileAccessor::OpenPath(const char* path, FileOpenMode mode, uint32_t flags)
{
    FileEntry entry(path);
    return Open(entry, mode, flags);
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
