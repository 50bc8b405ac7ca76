#include "Runtime/Serialize/Archive/ArchiveFileSystemHandler.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Archive/ArchiveNodeFile.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

const char* const kArchiveHandlerName = "Archive";
const char* const kMemoryArchiveNameFormat = "memarchive%u";

namespace
{
bool BeginsWith(const char* path, const CoreString& prefix)
{
    return std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}

bool NameIsFiltered(const char* name, bool directory, uint32_t flags)
{
    if ((flags & kEnumerateSkipFiles) != 0 && !directory)
        return true;
    if ((flags & kEnumerateSkipDirectories) != 0 && directory)
        return true;
    const size_t length = std::strlen(name);
    if ((flags & kEnumerateSkipVersionControl) != 0 &&
        (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~')))
        return true;
    if ((flags & kEnumerateSkipTemporaryFiles) != 0 && !directory && length >= 4 && StrICmp(name + length - 4, ".tmp") == 0)
        return true;
    return false;
}
} // namespace

ArchiveFileSystemHandler::ArchiveFileSystemHandler(MemoryLabel label, const char* prefix)
    : m_Prefix(prefix != nullptr ? prefix : "", std::strlen(prefix != nullptr ? prefix : ""), label)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
}

ArchiveFileSystemHandler::~ArchiveFileSystemHandler()
{
    Mutex::AutoLock lock(m_Mutex);
    m_NodeIndex.clear();
    m_MountedArchives.clear();
    for (auto& item : m_ArchivesByPath)
        item.second->Release();
    m_ArchivesByPath.clear();
    for (auto& item : m_MemoryArchives)
    {
        if (item.second.reader != nullptr)
            item.second.reader->Release();
    }
    m_MemoryArchives.clear();
}

bool ArchiveFileSystemHandler::HasMountedArchives()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_MountedArchives.empty();
}

void ArchiveFileSystemHandler::IndexArchive(ArchiveReader* reader)
{
    m_MountedArchives.push_back(reader);
    for (const ArchiveNode& node : reader->GetNodes())
        m_NodeIndex[reader->GetMountPrefix() + node.path] = IndexedNode{reader, &node};
}

void ArchiveFileSystemHandler::RemoveArchive(ArchiveReader* reader)
{
    for (uint32_t i = 0; i < m_MountedArchives.size(); ++i)
    {
        if (m_MountedArchives[i] != reader)
            continue;
        // Every path of this archive goes, whichever archive answers for it now.
        for (const ArchiveNode& node : reader->GetNodes())
            m_NodeIndex.erase(reader->GetMountPrefix() + node.path);
        m_MountedArchives.erase(m_MountedArchives.begin() + i);
        return;
    }
}

bool ArchiveFileSystemHandler::MountArchiveFile(const CoreString& path, const char* mountPrefix)
{
    ArchiveReader* reader = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    if (reader->OpenFromPath(path, 0) != 0)
    {
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(CoreString(mountPrefix != nullptr ? mountPrefix : ""));
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_ArchivesByPath.emplace(path, reader).second)
        {
            reader->ReleaseFile();
            reader->Release();
            return false;
        }
        reader->SetArchiveDirectory(DeleteLastPathNameComponent(path));
        IndexArchive(reader);
    }
    reader->ReleaseFile();
    return true;
}

bool ArchiveFileSystemHandler::MountArchive(ArchiveReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    IndexArchive(reader);
    return true;
}

bool ArchiveFileSystemHandler::UnmountArchiveFile(const CoreString& path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_ArchivesByPath.find(path);
    if (it == m_ArchivesByPath.end())
        return false;
    ArchiveReader* reader = it->second;
    RemoveArchive(reader);
    m_ArchivesByPath.erase(it);
    reader->Release();
    return true;
}

bool ArchiveFileSystemHandler::UnmountArchive(ArchiveReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveArchive(reader);
    return true;
}

bool ArchiveFileSystemHandler::MountMemoryArchive(void* data, uint64_t size, bool takeOwnership)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(data);
    uint32_t number;
    {
        // The address is claimed before anything is made: a second mount of the same bytes fails without
        // touching them (an owning reader over them would free them under the first mount).
        Mutex::AutoLock lock(m_Mutex);
        if (m_MemoryArchives.find(address) != m_MemoryArchives.end())
            return false;
        number = m_MemoryArchiveCounter++;
        m_MemoryArchives.emplace(address, MemoryArchive{number, nullptr});
    }
    // The archive reads its bytes through a one-shot memory entry, kept open until the reader goes.
    FileEntry entry = MakeMemoryFileEntry(kMemFile, kFileOpenRead, data, size, takeOwnership);
    const CoreString name = Format(kMemoryArchiveNameFormat, number);
    std::strncpy(entry.GetMutablePath(), name.c_str(), kFileEntryPathCapacity - 1);
    ArchiveReader* reader = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    const bool opened = reader->OpenFromEntry(entry, 0, false) == 0;
    Mutex::AutoLock lock(m_Mutex);
    if (!opened)
    {
        m_MemoryArchives.erase(address);
        reader->Release();
        return false;
    }
    m_MemoryArchives[address].reader = reader;
    IndexArchive(reader);
    reader->ReleaseFile();
    return true;
}

bool ArchiveFileSystemHandler::UnmountMemoryArchive(void* data)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_MemoryArchives.find(reinterpret_cast<uintptr_t>(data));
    if (it == m_MemoryArchives.end() || it->second.reader == nullptr)
        return false;
    RemoveArchive(it->second.reader);
    it->second.reader->Release();
    m_MemoryArchives.erase(it);
    return true;
}

const char* ArchiveFileSystemHandler::StripPrefix(const char* path)
{
    if (BeginsWith(path, m_Prefix))
    {
        path += m_Prefix.size();
    }
    else
    {
        for (ArchiveReader* reader : m_MountedArchives)
        {
            const CoreString& directory = reader->GetArchiveDirectory();
            if (!directory.empty() && BeginsWith(path, directory))
            {
                path += directory.size();
                break;
            }
        }
    }
    if (*path == '/')
        ++path;
    return path;
}

const ArchiveFileSystemHandler::IndexedNode* ArchiveFileSystemHandler::Resolve(const char* path)
{
    const char* rest = StripPrefix(path);
    auto it = m_NodeIndex.find(CoreString::Borrow(rest, std::strlen(rest)));
    return it != m_NodeIndex.end() ? &it->second : nullptr;
}

bool ArchiveFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, int)
{
    if (mode != kFileOpenRead)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    const IndexedNode* found = Resolve(entry.GetPath());
    if (found == nullptr)
        return false;
    ArchiveNodeFile* file = TOLVO_NEW(ArchiveNodeFile, kMemFile)(found->reader, found->node);
    if (!file->IsOpen())
    {
        TOLVO_DELETE(file, kMemFile);
        entry.SetError(kFileErrorFailed);
        return false;
    }
    SetOpenFileObject(entry, file);
    entry.SetHandlers(this, this);
    return true;
}

bool ArchiveFileSystemHandler::Close(FileEntry& entry)
{
    FileObject* file = OpenFileObject(entry);
    if (file == nullptr)
        return false;
    TOLVO_DELETE(file, kMemFile);
    entry.SetHandle(nullptr);
    entry.SetError(kFileErrorNone);
    return true;
}

uint64_t ArchiveFileSystemHandler::Size(FileEntry& entry)
{
    if (FileObject* file = OpenFileObject(entry))
        return file->Size();
    const IndexedNode* found = Resolve(entry.GetPath());
    return found != nullptr ? found->node->size : 0;
}

// Only the handler's roots and the paths of its nodes are claimed. Files beside a mounted archive (the
// archive file itself among them) stay with the handler that holds them: nothing here passes unknown paths
// on to another handler.
bool ArchiveFileSystemHandler::ClaimsPath(const char* path)
{
    if (path == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    bool underRoot = BeginsWith(path, m_Prefix);
    for (uint32_t i = 0; !underRoot && i < m_MountedArchives.size(); ++i)
    {
        const CoreString& directory = m_MountedArchives[i]->GetArchiveDirectory();
        underRoot = !directory.empty() && BeginsWith(path, directory);
    }
    if (!underRoot)
        return false;
    return *StripPrefix(path) == '\0' || Resolve(path) != nullptr;
}

CoreString ArchiveFileSystemHandler::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, CoreString(path != nullptr ? path : ""));
}

bool ArchiveFileSystemHandler::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const IndexedNode* found = Resolve(entry.GetPath());
    return found != nullptr && (found->node->flags & kNodeDirectory) != 0;
}

bool ArchiveFileSystemHandler::Exists(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return Resolve(entry.GetPath()) != nullptr;
}

bool ArchiveFileSystemHandler::GetParentDirectory(const char* path, CoreString& parent)
{
    parent = DeleteLastPathNameComponent(CoreString(path != nullptr ? path : ""));
    Mutex::AutoLock lock(m_Mutex);
    return Resolve(parent.c_str()) != nullptr;
}

bool ArchiveFileSystemHandler::GetPhysicalLocation(FileEntry& entry, CoreString& path, uint64_t& offset, uint64_t& size)
{
    const IndexedNode* found = Resolve(entry.GetPath());
    if (found == nullptr)
        return false;
    return found->reader->MapRangeToFile(found->node->offset, found->node->size, path, offset, size);
}

bool ArchiveFileSystemHandler::Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive,
                                         uint64_t* totalSize, uint32_t flags)
{
    const char* path = entry.GetPath();
    Mutex::AutoLock lock(m_Mutex);
    bool absolute = BeginsWith(path, m_Prefix) && !m_Prefix.empty();
    for (uint32_t i = 0; !absolute && i < m_MountedArchives.size(); ++i)
    {
        const CoreString& directory = m_MountedArchives[i]->GetArchiveDirectory();
        absolute = !directory.empty() && BeginsWith(path, directory);
    }
    CoreString directory(StripPrefix(path));
    if (!directory.empty() && directory.back() == '/')
        directory.pop_back();

    NodeIndex::iterator it;
    if (!directory.empty())
    {
        it = m_NodeIndex.find(directory);
        if (it == m_NodeIndex.end())
            return false;
        ++it;
    }
    else
    {
        if (m_NodeIndex.empty())
            return false;
        it = m_NodeIndex.begin();
    }
    for (; it != m_NodeIndex.end(); ++it)
    {
        const CoreString& key = it->first;
        if (!BeginsWith(key.c_str(), directory))
            break;
        const char* rest = key.c_str() + directory.size();
        if (!directory.empty())
        {
            // A sibling whose name merely begins with the folder's name is passed over.
            if (*rest != '/')
                continue;
            ++rest;
        }
        if (!recursive && std::strchr(rest, '/') != nullptr)
            continue;
        const bool isDirectory = (it->second.node->flags & kNodeDirectory) != 0;
        if (flags != 0)
        {
            const char* slash = std::strrchr(key.c_str(), '/');
            if (NameIsFiltered(slash != nullptr ? slash + 1 : key.c_str(), isDirectory, flags))
                continue;
        }
        if ((flags & kEnumerateSizeOnly) != 0)
        {
            if (totalSize != nullptr && !isDirectory)
                *totalSize += it->second.node->size;
            continue;
        }
        if (results == nullptr)
            continue;
        CoreString reported = absolute ? it->second.reader->GetArchiveDirectory() + "/" + key : key;
        DirectoryEntryInfo* info = results->Append();
        if (info == nullptr)
            return false;
        const size_t length = std::min<size_t>(reported.size(), kFileEntryPathCapacity - 1);
        std::memcpy(info->path, reported.c_str(), length);
        info->path[length] = '\0';
        info->isDirectory = isDirectory;
    }
    return true;
}

void RegisterArchiveFileSystemHandlerFunctions()
{
    ArchiveRedirectArchiveFunctions functions;
    functions.create = [](MemoryLabel label, const char* root) -> FileSystemHandler* {
        return TOLVO_NEW(ArchiveFileSystemHandler, label)(label, root);
    };
    functions.destroy = [](FileSystemHandler* handler, MemoryLabel label) {
        TOLVO_DELETE(static_cast<ArchiveFileSystemHandler*>(handler), label);
    };
    functions.mountArchive = [](FileSystemHandler* handler, ArchiveReader* archive) {
        return static_cast<ArchiveFileSystemHandler*>(handler)->MountArchive(archive);
    };
    functions.mountArchiveFile = [](FileSystemHandler* handler, const CoreString& path) {
        return static_cast<ArchiveFileSystemHandler*>(handler)->MountArchiveFile(path, nullptr);
    };
    functions.unmountArchive = [](FileSystemHandler* handler, ArchiveReader* archive) {
        static_cast<ArchiveFileSystemHandler*>(handler)->UnmountArchive(archive);
    };
    functions.unmountArchiveFile = [](FileSystemHandler* handler, const CoreString& path) {
        static_cast<ArchiveFileSystemHandler*>(handler)->UnmountArchiveFile(path);
    };
    functions.hasArchives = [](FileSystemHandler* handler) {
        return static_cast<ArchiveFileSystemHandler*>(handler)->HasMountedArchives();
    };
    SetArchiveRedirectArchiveFunctions(functions);
}
