#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ChainFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/LinuxLocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystemHandler.h"

const char* const kLoadingPlayerDataMessage = "Loading player data from %s";
const char* const kPlayerDataInstallFailedMessage = "Failed to install Player data archive: %s!";
const char* const kPlayerDataFileName = "data.tolvo3d";

namespace
{
std::atomic<FileSystem*> s_FileSystem{nullptr};
std::mutex s_CreationMutex;
std::mutex s_ArchiveFunctionsMutex;
PlayerDataArchiveFunctions s_ArchiveFunctions;

// What GetDirectorySize leaves out: size only, temporary files, version-control names, hidden folders.
constexpr uint32_t kDirectorySizeFlags =
    kEnumerateSizeOnly | kEnumerateSkipTemporaryFiles | kEnumerateSkipVersionControl | kEnumerateSkipHiddenDirectories;
static_assert(kDirectorySizeFlags == 0xE4, "the directory-size filter");

// Binds entry to path exactly as written: unlike FileEntry::Assign, backslashes are not turned into '/' (on
// the local disk they are ordinary name characters, so a\b lists the folder of that name). A path that does
// not fit an entry leaves it unbound with kFileErrorNameTooLong, as Assign does.
bool BindUnconverted(FileEntry& entry, const char* path, FileSystemHandler* handler)
{
    const size_t length = strnlen(path, kFileEntryPathCapacity);
    if (length >= kFileEntryPathCapacity)
    {
        entry.SetError(kFileErrorNameTooLong);
        return false;
    }
    std::memcpy(entry.GetMutablePath(), path, length + 1);
    handler->AttachEntry(entry);
    return entry.IsBound();
}

void CopyBounded(char* buffer, const char* text)
{
    if (text == nullptr)
        text = "";
    std::strncpy(buffer, text, kFileEntryPathCapacity - 1);
    buffer[kFileEntryPathCapacity - 1] = '\0';
}
} // namespace

void SetPlayerDataArchiveFunctions(const PlayerDataArchiveFunctions& functions)
{
    std::lock_guard<std::mutex> lock(s_ArchiveFunctionsMutex);
    s_ArchiveFunctions = functions;
}

FileSystem::FileSystem(MemoryLabel label) : m_Label(label)
{
    m_LocalHandler = TOLVO_NEW(LinuxLocalFileSystemHandler, label)(*this);
    m_DefaultHandler = m_LocalHandler;
    m_MemoryHandler = TOLVO_NEW(MemoryFileSystemHandler, label)(kMemoryFileSystemRoot);
}

FileSystem::~FileSystem()
{
    TOLVO_DELETE(m_MemoryHandler, m_Label);
    if (m_PlayerDataChain != nullptr)
        TOLVO_DELETE(m_PlayerDataChain, m_Label);
    if (m_PlayerDataHandler != nullptr && m_PlayerDataFunctions.destroy != nullptr)
        m_PlayerDataFunctions.destroy(m_PlayerDataHandler, m_Label);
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
    return m_DefaultHandler;
}

MemoryFileSystemHandler* FileSystem::AcquireMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryHandlerMutex);
    if (m_MemoryHandlerUsers++ == 0)
        MountHandler(m_MemoryHandler);
    return m_MemoryHandler;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryHandlerMutex);
    if (m_MemoryHandlerUsers > 0 && --m_MemoryHandlerUsers == 0)
        UnmountHandler(m_MemoryHandler);
}

FileSystemHandler* FileSystem::GetDefaultHandler()
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    return m_DefaultHandler;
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

bool FileSystem::DeleteTree(const char* path)
{
    FileEntry entry(path);
    return entry.DeleteTree();
}

bool FileSystem::Enumerate(const char* path, DirectoryListing& results, bool recursive, uint32_t flags)
{
    if (path == nullptr)
        path = "";
    FileEntry entry;
    if (!BindUnconverted(entry, path, FindHandler(path)))
        return false;
    uint64_t total = 0;
    return entry.GetHandler()->Enumerate(entry, &results, recursive, &total, flags);
}

uint64_t FileSystem::GetDirectorySize(const char* path)
{
    if (path == nullptr)
        path = "";
    FileEntry entry;
    uint64_t total = 0;
    if (BindUnconverted(entry, path, FindHandler(path)))
        entry.GetHandler()->Enumerate(entry, nullptr, true, &total, kDirectorySizeFlags);
    return total;
}

bool FileSystem::CreateDirectoryTree(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    FileEntry whole(path);
    if (!whole.IsBound())
        return false;
    CoreStringSequence pieces = SplitString(path, static_cast<uint32_t>(std::strlen(path)), '/');
    CoreString prefix(kMemTempAlloc);
    if (IsAbsolutePath(path))
    {
        if (whole.CreateAsDirectory())
            return true;
        // Rooted paths build from "/" (a drive-letter form such as "c:" is its own root).
        if (pieces.empty() || pieces[0].size() < 2 || pieces[0][1] != ':')
            prefix = "/";
    }
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (pieces[i].empty())
            continue;
        if (!prefix.empty() && prefix.back() != '/')
            prefix.push_back('/');
        prefix.append(pieces[i]);
        FileEntry step(prefix.c_str());
        step.CreateAsDirectory();
    }
    return whole.IsDirectory() && whole.Exists();
}

bool FileSystem::MountPlayerData(const char* root, const char* dataFilePath)
{
    FileEntry dataFile(dataFilePath);
    if (!dataFile.Exists())
        return false;
    ConsolePrintf(kLoadingPlayerDataMessage, dataFile.GetPath());

    FileSystemHandler* archive = nullptr;
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        if (m_PlayerDataHandler == nullptr)
        {
            {
                std::lock_guard<std::mutex> functionsLock(s_ArchiveFunctionsMutex);
                m_PlayerDataFunctions = s_ArchiveFunctions;
            }
            if (m_PlayerDataFunctions.create != nullptr && m_PlayerDataFunctions.mountArchiveFile != nullptr)
                m_PlayerDataHandler = m_PlayerDataFunctions.create(m_Label, root != nullptr ? root : "");
            if (m_PlayerDataHandler != nullptr)
            {
                m_PlayerDataChain = TOLVO_NEW(ChainFileSystemHandler, m_Label)();
                m_PlayerDataChain->Add(m_LocalHandler);
                m_PlayerDataChain->Add(m_PlayerDataHandler);
                m_DefaultHandler = m_PlayerDataChain;
            }
        }
        archive = m_PlayerDataHandler;
    }
    const bool mounted = archive != nullptr && m_PlayerDataFunctions.mountArchiveFile(archive, dataFile.GetPath());
    if (!mounted)
        ConsolePrintf(kPlayerDataInstallFailedMessage, dataFile.GetPath());
    return mounted;
}

CoreString FileSystem::SetCurrentDirectory(const CoreString& path)
{
    CoreString previous(m_CurrentDirectory, kMemString);
    CopyBounded(m_CurrentDirectory, path.c_str());
    return previous;
}

CoreString FileSystem::GetCurrentDirectory() const { return CoreString(m_CurrentDirectory, kMemString); }

void FileSystem::SetApplicationPath(const char* path) { CopyBounded(m_ApplicationPath, path); }

CoreString FileSystem::GetApplicationPath() { return m_LocalHandler->GetApplicationPath(); }
CoreString FileSystem::GetApplicationFolder() { return m_LocalHandler->GetApplicationFolder(); }
CoreString FileSystem::GetManagedAssembliesPath() { return m_LocalHandler->GetManagedAssembliesPath(); }
CoreString FileSystem::GetApplicationDataPath() { return m_LocalHandler->GetApplicationDataPath(); }
CoreString FileSystem::GetApplicationContentsPath() { return m_LocalHandler->GetApplicationContentsPath(); }
CoreString FileSystem::GetUserCachePath() { return m_LocalHandler->GetUserCachePath(); }
CoreString FileSystem::GetUserDataPath() { return m_LocalHandler->GetUserDataPath(); }
CoreString FileSystem::GetUserConfigPath() { return m_LocalHandler->GetUserConfigPath(); }
CoreString FileSystem::GetLastErrorMessage() { return m_LocalHandler->GetLastErrorMessage(); }
bool FileSystem::ReservedPlatformQuery() { return m_LocalHandler->ReservedPlatformQuery(); }
bool FileSystem::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    return m_LocalHandler->GetAvailableDiskSpace(path, bytes);
}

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
