#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <atomic>
#include <mutex>

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

namespace
{
std::atomic<FileSystem*> s_FileSystem{nullptr};
std::mutex s_CreationMutex;

void CopyBounded(char* buffer, const char* text)
{
    if (text == nullptr)
        text = "";
    std::strncpy(buffer, text, kFileEntryPathCapacity - 1);
    buffer[kFileEntryPathCapacity - 1] = '\0';
}
} // namespace

FileSystem::FileSystem(MemoryLabel label) : m_Label(label)
{
    m_LocalHandler = TOLVO_NEW(LocalFileSystemHandler, label)(*this);
}

FileSystem::~FileSystem()
{
    TOLVO_DELETE(m_LocalHandler, m_Label);
    if (m_Mounted != nullptr)
        FreeWithLabel(m_Mounted, m_Label);
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (uint32_t i = m_MountedCount; i > 0; --i)
    {
        if (m_Mounted[i - 1]->ClaimsPath(path))
            return m_Mounted[i - 1];
    }
    return m_LocalHandler;
}

bool FileSystem::MountHandler(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (uint32_t i = 0; i < m_MountedCount; ++i)
    {
        if (m_Mounted[i] == handler)
            return false;
    }
    if (m_MountedCount == m_MountedCapacity)
    {
        const uint32_t capacity = m_MountedCapacity == 0 ? 1 : m_MountedCapacity * 2;
        FileSystemHandler** grown =
            static_cast<FileSystemHandler**>(MallocWithLabel(sizeof(FileSystemHandler*) * capacity, 16, m_Label));
        if (grown == nullptr)
            return false;
        if (m_Mounted != nullptr)
        {
            std::memcpy(grown, m_Mounted, sizeof(FileSystemHandler*) * m_MountedCount);
            FreeWithLabel(m_Mounted, m_Label);
        }
        m_Mounted = grown;
        m_MountedCapacity = capacity;
    }
    m_Mounted[m_MountedCount++] = handler;
    return true;
}

bool FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (uint32_t i = 0; i < m_MountedCount; ++i)
    {
        if (m_Mounted[i] == handler)
        {
            std::memmove(m_Mounted + i, m_Mounted + i + 1, sizeof(FileSystemHandler*) * (m_MountedCount - i - 1));
            --m_MountedCount;
            return true;
        }
    }
    return false;
}

CoreString FileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (uint32_t i = m_MountedCount; i > 0; --i)
        {
            FileSystemHandler* handler = m_Mounted[i - 1];
            if (handler->IsAbsolutePath(path))
                return CoreString(path, kMemString);
            if (handler->HandlesRelativePaths(path))
                return handler->ToAbsolutePath(path);
        }
    }
    return m_LocalHandler->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (uint32_t i = m_MountedCount; i > 0; --i)
        {
            if (m_Mounted[i - 1]->IsAbsolutePath(path))
                return true;
        }
    }
    return m_LocalHandler->IsAbsolutePath(path);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::Enumerate(const char* path, DirectoryListing& results, bool recursive, uint32_t flags)
{
    FileEntry entry(path);
    FileSystemHandler* handler = entry.GetHandler();
    if (handler == nullptr)
        return false;
    uint64_t total = 0;
    return handler->Enumerate(entry, &results, recursive, &total, flags);
}

CoreString FileSystem::SetCurrentDirectory(const CoreString& path)
{
    CoreString previous(m_CurrentDirectory, kMemString);
    CopyBounded(m_CurrentDirectory, path.c_str());
    return previous;
}

CoreString FileSystem::GetCurrentDirectory() const { return CoreString(m_CurrentDirectory, kMemString); }

CoreString FileSystem::GetLastErrorText() const { return CoreString(kMemString); }

void FileSystem::SetApplicationPath(const char* path) { CopyBounded(m_ApplicationPath, path); }

CoreString FileSystem::GetApplicationPath() { return m_LocalHandler->GetApplicationPath(); }
CoreString FileSystem::GetApplicationFolder() { return m_LocalHandler->GetApplicationFolder(); }
CoreString FileSystem::GetDataFolder() { return m_LocalHandler->GetApplicationDataPath(); }
CoreString FileSystem::GetManagedFolder() { return m_LocalHandler->GetManagedAssembliesPath(); }
CoreString FileSystem::GetUserDataFolder() { return m_LocalHandler->GetUserDataPath(); }
CoreString FileSystem::GetUserCacheFolder() { return m_LocalHandler->GetUserCachePath(); }
CoreString FileSystem::GetUserConfigFolder() { return m_LocalHandler->GetUserConfigPath(); }

void CreateFileSystem()
{
    // Threads that bind their first entry at the same time create one file system between them.
    std::lock_guard<std::mutex> lock(s_CreationMutex);
    if (s_FileSystem.load(std::memory_order_acquire) == nullptr)
        s_FileSystem.store(TOLVO_NEW(FileSystem, kMemFile)(kMemFile), std::memory_order_release);
}

void DestroyFileSystem()
{
    std::lock_guard<std::mutex> lock(s_CreationMutex);
    FileSystem* fileSystem = s_FileSystem.exchange(nullptr, std::memory_order_acq_rel);
    if (fileSystem != nullptr)
        TOLVO_DELETE(fileSystem, kMemFile);
}

bool FileSystemExists() { return s_FileSystem.load(std::memory_order_acquire) != nullptr; }

FileSystem& GetFileSystem()
{
    FileSystem* fileSystem = s_FileSystem.load(std::memory_order_acquire);
    if (fileSystem == nullptr)
    {
        CreateFileSystem();
        fileSystem = s_FileSystem.load(std::memory_order_acquire);
    }
    return *fileSystem;
}
