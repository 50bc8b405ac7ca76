#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"

#include <xxhash.h>

#include <cstring>
#include <mutex>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

const char* const kArchiveRedirectRoot = "archive:/";
const char* const kArchiveRedirectHandlerName = "ArchiveRedirect";

namespace
{
ArchiveRedirectArchiveFunctions s_ArchiveFunctions;
ArchiveRedirectFileSystemHandler* s_Router = nullptr;
std::mutex s_RouterMutex;
} // namespace

void SetArchiveRedirectArchiveFunctions(const ArchiveRedirectArchiveFunctions& functions)
{
    s_ArchiveFunctions = functions;
}

size_t ArchiveRedirectKeyHash::operator()(const CoreString& key) const
{
    return XXH32(key.data(), key.size(), kArchiveRedirectHashSeed);
}

ArchiveRedirectFileSystemHandler::ArchiveRedirectFileSystemHandler(MemoryLabel label, const char* root)
    : m_Label(label), m_ObjectLabel(label)
{
    m_Root.assign(root != nullptr ? root : "");
}

ArchiveRedirectFileSystemHandler::~ArchiveRedirectFileSystemHandler()
{
    if (m_ArchiveHandler != nullptr && s_ArchiveFunctions.destroy != nullptr)
        s_ArchiveFunctions.destroy(m_ArchiveHandler, m_ObjectLabel);
}

const char* ArchiveRedirectFileSystemHandler::GetRelativePath(const char* path) const
{
    return SkipPathPrefix(path, m_Root.c_str(), m_Root.size(), true);
}

const CoreString* ArchiveRedirectFileSystemHandler::FindRedirect(const char* path) const
{
    if (m_Redirects.empty())
        return nullptr;
    auto it = m_Redirects.find(CoreString(GetRelativePath(path)));
    return it != m_Redirects.end() ? &it->second : nullptr;
}

bool ArchiveRedirectFileSystemHandler::EnsureArchiveHandler()
{
    if (m_ArchiveHandler == nullptr && s_ArchiveFunctions.create != nullptr)
        m_ArchiveHandler = s_ArchiveFunctions.create(m_ObjectLabel, m_Root.c_str());
    return m_ArchiveHandler != nullptr;
}

void ArchiveRedirectFileSystemHandler::EnsureMounted()
{
    if (m_Mounted)
        return;
    GetFileSystem().MountHandler(this);
    m_Mounted = true;
}

bool ArchiveRedirectFileSystemHandler::MountArchive(ArchiveReader* archive)
{
    EnsureMounted();
    if (EnsureArchiveHandler() && s_ArchiveFunctions.mountArchive != nullptr)
        s_ArchiveFunctions.mountArchive(m_ArchiveHandler, archive);
    return true;
}

bool ArchiveRedirectFileSystemHandler::MountArchiveFile(const CoreString& path)
{
    EnsureMounted();
    if (EnsureArchiveHandler() && s_ArchiveFunctions.mountArchiveFile != nullptr &&
        s_ArchiveFunctions.mountArchiveFile(m_ArchiveHandler, path))
        return true;
    UnmountIfUnused();
    return false;
}

void ArchiveRedirectFileSystemHandler::UnmountArchive(ArchiveReader* archive)
{
    if (m_ArchiveHandler != nullptr && s_ArchiveFunctions.unmountArchive != nullptr)
        s_ArchiveFunctions.unmountArchive(m_ArchiveHandler, archive);
    UnmountIfUnused();
}

void ArchiveRedirectFileSystemHandler::UnmountArchiveFile(const CoreString& path)
{
    if (m_ArchiveHandler != nullptr && s_ArchiveFunctions.unmountArchiveFile != nullptr)
        s_ArchiveFunctions.unmountArchiveFile(m_ArchiveHandler, path);
    UnmountIfUnused();
}

void ArchiveRedirectFileSystemHandler::AddRedirect(const char* path, const CoreString& target)
{
    EnsureMounted();
    m_Redirects[CoreString(GetRelativePath(path))] = target;
}

void ArchiveRedirectFileSystemHandler::RemoveRedirect(const char* path)
{
    m_Redirects.erase(CoreString(GetRelativePath(path)));
    UnmountIfUnused();
}

void ArchiveRedirectFileSystemHandler::UnmountIfUnused()
{
    if (!m_Mounted || !m_Redirects.empty())
        return;
    // An archive handler that was never made holds no archive either.
    if (m_ArchiveHandler != nullptr && s_ArchiveFunctions.hasArchives != nullptr &&
        s_ArchiveFunctions.hasArchives(m_ArchiveHandler))
        return;
    GetFileSystem().UnmountHandler(this);
    m_Mounted = false;
}

bool ArchiveRedirectFileSystemHandler::ClaimsPath(const char* path)
{
    return !m_Root.empty() && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

CoreString ArchiveRedirectFileSystemHandler::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return CoreString(path);
    return AppendPathName(m_Root, CoreString(path));
}

void ArchiveRedirectFileSystemHandler::AttachEntry(FileEntry& entry)
{
    // Runs after the handler lookup has released the file system's lock, so looking handlers up is safe.
    FileSystemHandler* direct =
        m_ArchiveHandler != nullptr ? m_ArchiveHandler : static_cast<FileSystemHandler*>(GetFileSystem().GetLocalHandler());
    const CoreString* target = FindRedirect(entry.GetPath());
    if (target == nullptr)
    {
        direct->AttachEntry(entry);
        return;
    }
    const CoreString copy = *target;
    std::strncpy(entry.GetMutablePath(), copy.c_str(), kFileEntryPathCapacity - 1);
    entry.GetMutablePath()[kFileEntryPathCapacity - 1] = '\0';
    // A target under the root is served without looking its redirect up again: redirects that name each
    // other would otherwise recurse without end.
    FileSystemHandler* handler = GetFileSystem().FindHandler(copy.c_str());
    (handler == this ? direct : handler)->AttachEntry(entry);
}

bool ArchiveRedirectFileSystemHandler::GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset,
                                                           uint64_t& size)
{
    const CoreString* target = FindRedirect(entry.GetPath());
    if (target == nullptr)
        return m_ArchiveHandler != nullptr && m_ArchiveHandler->GetPhysicalLocation(entry, path, offset, size);
    FileEntry redirected;
    redirected.Reset(target->c_str());
    return redirected.GetPhysicalLocation(path, offset, size);
}

ArchiveRedirectFileSystemHandler* GetArchiveRedirectFileSystem()
{
    std::lock_guard<std::mutex> lock(s_RouterMutex);
    if (s_Router == nullptr)
        s_Router = TOLVO_NEW(ArchiveRedirectFileSystemHandler, kMemFile)(kMemFile, kArchiveRedirectRoot);
    return s_Router;
}

void ReleaseArchiveRedirectFileSystem()
{
    std::lock_guard<std::mutex> lock(s_RouterMutex);
    if (s_Router == nullptr)
        return;
    if (s_Router->IsMounted() && FileSystemExists())
        GetFileSystem().UnmountHandler(s_Router);
    TOLVO_DELETE(s_Router, kMemFile);
    s_Router = nullptr;
}
