#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/FileEntry.h"

FileError FileErrorFromErrno(int error)
{
    // errno 0 to 18; anything above is a plain failure.
    static const FileError kTable[19] = {
        kFileErrorNone,   kFileErrorAccessDenied, kFileErrorNotFound, kFileErrorFailed,       kFileErrorFailed,
        kFileErrorFailed, kFileErrorFailed,       kFileErrorFailed,   kFileErrorFailed,       kFileErrorFailed,
        kFileErrorFailed, kFileErrorFailed,       kFileErrorFailed,   kFileErrorAccessDenied, kFileErrorFailed,
        kFileErrorFailed, kFileErrorFailed,       kFileErrorAlreadyExists, kFileErrorCrossDevice,
    };
    if (error < 0 || error > 18)
        return kFileErrorFailed;
    return kTable[error];
}

DirectoryListing::~DirectoryListing() { clear(); }

void DirectoryListing::clear()
{
    const uint32_t blocks = (m_Count + kBlockSize - 1) / kBlockSize;
    for (uint32_t i = 0; i < blocks; ++i)
        FreeWithLabel(m_Blocks[i], m_Label);
    if (m_Blocks != nullptr)
        FreeWithLabel(m_Blocks, m_Label);
    m_Blocks = nullptr;
    m_BlockCapacity = 0;
    m_Count = 0;
}

DirectoryEntryInfo* DirectoryListing::Append()
{
    if (m_Count == 0xFFFFFFFFu)
        return nullptr;
    const uint32_t block = m_Count / kBlockSize;
    if (m_Count % kBlockSize == 0)
    {
        if (block == m_BlockCapacity)
        {
            const uint32_t capacity = m_BlockCapacity == 0 ? 4 : m_BlockCapacity * 2;
            DirectoryEntryInfo** blocks = static_cast<DirectoryEntryInfo**>(
                MallocWithLabel(sizeof(DirectoryEntryInfo*) * capacity, 16, m_Label));
            if (blocks == nullptr)
                return nullptr;
            if (m_Blocks != nullptr)
            {
                std::memcpy(blocks, m_Blocks, sizeof(DirectoryEntryInfo*) * m_BlockCapacity);
                FreeWithLabel(m_Blocks, m_Label);
            }
            m_Blocks = blocks;
            m_BlockCapacity = capacity;
        }
        m_Blocks[block] =
            static_cast<DirectoryEntryInfo*>(MallocWithLabel(sizeof(DirectoryEntryInfo) * kBlockSize, 16, m_Label));
        if (m_Blocks[block] == nullptr)
            return nullptr;
    }
    DirectoryEntryInfo* record = &m_Blocks[block][m_Count % kBlockSize];
    std::memset(record, 0, sizeof(*record));
    ++m_Count;
    return record;
}

namespace
{
bool NotSupported(FileEntry& entry)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}
} // namespace

bool FileSystemHandler::GetParentDirectory(const char*, CoreString&) { return false; }
const char* FileSystemHandler::GetLastPathComponent(const char*) { return nullptr; }
bool FileSystemHandler::HasFileFlag4(FileEntry& entry) { return NotSupported(entry); }
bool FileSystemHandler::IsSymbolicLink(FileEntry& entry) { return NotSupported(entry); }
bool FileSystemHandler::IsReadOnly(FileEntry& entry) { return NotSupported(entry); }
uint64_t FileSystemHandler::GetModificationTime(FileEntry& entry)
{
    NotSupported(entry);
    return 0;
}
bool FileSystemHandler::IsLocked(FileEntry& entry) { return NotSupported(entry); }
bool FileSystemHandler::TryGetContentHash(FileEntry&, Hash128&) { return false; }
bool FileSystemHandler::SetFileFlags(FileEntry&, uint32_t, uint32_t) { return false; }
bool FileSystemHandler::CreateAsFile(FileEntry&) { return false; }
bool FileSystemHandler::DeleteTree(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}
bool FileSystemHandler::ResolveRealPath(FileEntry& entry, FileEntry&) { return NotSupported(entry); }
bool FileSystemHandler::Lock(FileEntry& entry, FileLockMode) { return NotSupported(entry); }
bool FileSystemHandler::SetReadOnly(FileEntry& entry, bool) { return NotSupported(entry); }
bool FileSystemHandler::Copy(FileEntry& entry, FileEntry&) { return NotSupported(entry); }
bool FileSystemHandler::Move(FileEntry& entry, FileEntry&) { return NotSupported(entry); }
Hash128 FileSystemHandler::GetContentHash(FileEntry&) { return Hash128(); }
bool FileSystemHandler::SetHidden(FileEntry& entry, bool) { return NotSupported(entry); }
bool FileSystemHandler::GetPhysicalLocation(FileEntry& entry, CoreString&, uint64_t&, uint64_t&)
{
    return NotSupported(entry);
}
bool FileSystemHandler::Touch(FileEntry& entry) { return NotSupported(entry); }
bool FileSystemHandler::ReservedEntryOperation(FileEntry& entry) { return NotSupported(entry); }
