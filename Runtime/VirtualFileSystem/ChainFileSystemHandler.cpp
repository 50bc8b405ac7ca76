#include "Runtime/VirtualFileSystem/ChainFileSystemHandler.h"

#include "Runtime/VirtualFileSystem/FileEntry.h"

void ChainFileSystemHandler::SetSingle(FileSystemHandler* handler)
{
    m_Handlers.clear();
    m_Handlers.push_back(handler);
}

size_t ChainFileSystemHandler::Remove(FileSystemHandler* handler)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        if (m_Handlers[i - 1] == handler)
            m_Handlers.erase(m_Handlers.begin() + (i - 1));
    }
    return m_Handlers.size();
}

template <typename Operation>
bool ChainFileSystemHandler::FirstTrue(Operation operation)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        if (operation(m_Handlers[i - 1]))
            return true;
    }
    return false;
}

FileSystemHandler* ChainFileSystemHandler::FindOwner(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        if (m_Handlers[i - 1]->Exists(entry))
            return m_Handlers[i - 1];
    }
    return nullptr;
}

bool ChainFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, int flags)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->Open(entry, mode, flags); });
}

uint64_t ChainFileSystemHandler::Size(FileEntry& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr ? owner->Size(entry) : 0;
}

bool ChainFileSystemHandler::ClaimsPath(const char* path)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->ClaimsPath(path); });
}

CoreString ChainFileSystemHandler::ToAbsolutePath(const char* path)
{
    const CoreString original(path != nullptr ? path : "", kMemString);
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        CoreString absolute = m_Handlers[i - 1]->ToAbsolutePath(original.c_str());
        if (absolute != original)
            return absolute;
    }
    return original;
}

bool ChainFileSystemHandler::IsAbsolutePath(const char* path)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->IsAbsolutePath(path); });
}

void ChainFileSystemHandler::AttachEntry(FileEntry& entry) { entry.SetHandlers(this, this); }

bool ChainFileSystemHandler::GetParentDirectory(const char* path, CoreString& parent)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->GetParentDirectory(path, parent); });
}

const char* ChainFileSystemHandler::GetLastPathComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        if (const char* component = m_Handlers[i - 1]->GetLastPathComponent(path))
            return component;
    }
    return nullptr;
}

bool ChainFileSystemHandler::IsDirectory(FileEntry& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr && owner->IsDirectory(entry);
}

bool ChainFileSystemHandler::HasFileFlag4(FileEntry& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr && owner->HasFileFlag4(entry);
}

bool ChainFileSystemHandler::IsSymbolicLink(FileEntry& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr && owner->IsSymbolicLink(entry);
}

uint64_t ChainFileSystemHandler::GetModificationTime(FileEntry& entry)
{
    FileSystemHandler* owner = FindOwner(entry);
    return owner != nullptr ? owner->GetModificationTime(entry) : 0;
}

bool ChainFileSystemHandler::IsLocked(FileEntry& entry)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->IsLocked(entry); });
}

bool ChainFileSystemHandler::TryGetContentHash(FileEntry& entry, Hash128& out)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->TryGetContentHash(entry, out); });
}

bool ChainFileSystemHandler::SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t flags)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->SetFileFlags(entry, mask, flags); });
}

bool ChainFileSystemHandler::CreateAsFile(FileEntry& entry)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->CreateAsFile(entry); });
}

bool ChainFileSystemHandler::CreateAsDirectory(FileEntry& entry)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->CreateAsDirectory(entry); });
}

bool ChainFileSystemHandler::Delete(FileEntry& entry, bool recursive)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->Delete(entry, recursive); });
}

bool ChainFileSystemHandler::ResolveRealPath(FileEntry& entry, FileEntry& out)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->ResolveRealPath(entry, out); });
}

bool ChainFileSystemHandler::Lock(FileEntry& entry, FileLockMode mode)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->Lock(entry, mode); });
}

bool ChainFileSystemHandler::Copy(FileEntry& entry, FileEntry& destination)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->Copy(entry, destination); });
}

bool ChainFileSystemHandler::Move(FileEntry& entry, FileEntry& destination)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->Move(entry, destination); });
}

Hash128 ChainFileSystemHandler::GetContentHash(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i > 0; --i)
    {
        const Hash128 hash = m_Handlers[i - 1]->GetContentHash(entry);
        if (hash != Hash128())
            return hash;
    }
    return Hash128();
}

bool ChainFileSystemHandler::SetHidden(FileEntry& entry, bool hidden)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->SetHidden(entry, hidden); });
}

bool ChainFileSystemHandler::GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->GetPhysicalLocation(entry, path, offset, size); });
}

bool ChainFileSystemHandler::Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive,
                                       uint64_t* totalSize, uint32_t flags)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i > 0; --i)
        any = m_Handlers[i - 1]->Enumerate(entry, results, recursive, totalSize, flags) || any;
    return any;
}

bool ChainFileSystemHandler::Exists(FileEntry& entry)
{
    return FirstTrue([&](FileSystemHandler* member) { return member->Exists(entry); });
}
