#include "Runtime/VirtualFileSystem/MemoryFileSystemHandler.h"

#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kMemoryFileSystemRoot = "mem:/";
const char* const kMemoryHandlerName = "Memory";

namespace
{
const char* LastComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = std::strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

// Whether key lies strictly below directory (an empty directory key is the root, above everything).
bool IsKeyBelow(const CoreString& key, const CoreString& directory)
{
    if (directory.empty())
        return !key.empty();
    return key.size() > directory.size() + 1 && std::memcmp(key.data(), directory.data(), directory.size()) == 0 &&
           key[directory.size()] == '/';
}
} // namespace

MemoryFileSystemHandler::MemoryFileSystemHandler(const char* root)
{
    m_Root.assign(root != nullptr ? root : "");
    if (!m_Root.empty() && m_Root[m_Root.size() - 1] == '/')
        m_Root = m_Root.substr(0, m_Root.size() - 1);
    MemoryFileNode* rootNode = TOLVO_NEW(MemoryFileNode, kMemFile)();
    m_Nodes.emplace(CoreString(kMemString), rootNode);
}

MemoryFileSystemHandler::~MemoryFileSystemHandler()
{
    for (auto& item : m_Nodes)
        FreeNode(item.second);
    m_Nodes.clear();
}

void MemoryFileSystemHandler::FreeNode(MemoryFileNode* node)
{
    if (node == nullptr)
        return;
    if (node->data != nullptr)
        node->data->Release();
    TOLVO_DELETE(node, kMemFile);
}

CoreString MemoryFileSystemHandler::PathBelowRoot(const char* path) const
{
    const char* rest = path;
    if (!m_Root.empty() && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0)
        rest = path + m_Root.size();
    while (*rest == '/')
        ++rest;
    size_t length = std::strlen(rest);
    if (length > 0 && rest[length - 1] == '/')
        --length;
    return CoreString(rest, length, kMemString);
}

CoreString MemoryFileSystemHandler::MakeKey(const char* path) const
{
    return ToLower(PathBelowRoot(path));
}

MemoryFileNode* MemoryFileSystemHandler::FindNode(const char* path)
{
    auto it = m_Nodes.find(MakeKey(path));
    return it != m_Nodes.end() ? it->second : nullptr;
}

MemoryFileNode* MemoryFileSystemHandler::CreateNode(const char* path, bool isDirectory)
{
    const CoreString written = PathBelowRoot(path);
    const CoreString key = ToLower(written);

    auto inserted = m_Nodes.emplace(key, nullptr);
    if (inserted.first->second != nullptr)
        return inserted.first->second;
    MemoryFileNode* node = TOLVO_NEW(MemoryFileNode, kMemFile)();
    if (written != key)
        node->name = written;
    if (!isDirectory)
        node->data = TOLVO_NEW(BlockedMemoryFileData, kMemFile)(kMemFile, BlockedMemoryFileData::kDefaultBlockSize);
    inserted.first->second = node;
    return node;
}

bool MemoryFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, int)
{
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
        return false;
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (mode == kFileOpenRead)
        {
            MemoryFileNode* node = FindNode(entry.GetPath());
            if (node != nullptr && (node->data == nullptr || !node->openForWriting))
            {
                // A directory opens as an empty file of its own.
                file = TOLVO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kFileOpenRead);
                if (node->data != nullptr)
                    ++node->openReaders;
            }
        }
        else
        {
            MemoryFileNode* node = CreateNode(entry.GetPath(), false);
            if (node->data != nullptr && !node->openForWriting)
            {
                if (node->copyOnWrite)
                {
                    // Another node shares these contents: write into a copy of our own, unless nothing else
                    // holds them any longer.
                    if (node->data->GetReferenceCount() > 1)
                    {
                        MemoryFileData* copy = node->data->Clone();
                        if (copy == nullptr)
                            return false;
                        node->data->Release();
                        node->data = copy;
                        // Readers still open read the old contents; they no longer count for this node.
                        node->openReaders = 0;
                    }
                    node->copyOnWrite = false;
                }
                file = TOLVO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, mode);
                node->openForWriting = true;
                bool prepared = true;
                if (mode == kFileOpenWrite)
                    prepared = file->SetLength(0);
                else if (mode == kFileOpenAppend)
                    prepared = file->Seek(0, kFileOriginEnd);
                if (!prepared)
                {
                    file->Close();
                    node->openForWriting = false;
                }
            }
        }
    }
    if (file == nullptr)
        return false;
    if (!file->IsOpen())
    {
        TOLVO_DELETE(file, kMemFile);
        entry.SetError(kFileErrorFailed);
        return false;
    }
    entry.SetHandlers(this, this);
    SetOpenFileObject(entry, file);
    return true;
}

bool MemoryFileSystemHandler::Close(FileEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    if (file == nullptr)
        return true;
    {
        // The open counts belong to the node only while it still holds the data this file was opened on
        // (the node may have been deleted, moved, replaced or given a copy meanwhile).
        Mutex::AutoLock lock(m_Mutex);
        MemoryFileNode* node = FindNode(entry.GetPath());
        if (node != nullptr && node->data != nullptr && node->data == file->GetData())
        {
            if (file->GetMode() == kFileOpenRead)
            {
                if (node->openReaders > 0)
                    --node->openReaders;
            }
            else
            {
                node->openForWriting = false;
            }
        }
    }
    TOLVO_DELETE(file, kMemFile);
    entry.SetError(kFileErrorNone);
    entry.SetHandle(nullptr);
    return true;
}

uint64_t MemoryFileSystemHandler::Size(FileEntry& entry)
{
    if (MemoryFile* file = OpenFile(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(entry.GetPath());
    return node != nullptr && node->data != nullptr ? node->data->GetSize() : 0;
}

bool MemoryFileSystemHandler::ClaimsPath(const char* path)
{
    return IsAbsolutePath(path);
}

CoreString MemoryFileSystemHandler::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Root, CoreString(path));
}

bool MemoryFileSystemHandler::IsAbsolutePath(const char* path)
{
    return !m_Root.empty() && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

bool MemoryFileSystemHandler::GetParentDirectory(const char* path, CoreString& parent)
{
    parent = DeleteLastPathNameComponent(CoreString(path));
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

const char* MemoryFileSystemHandler::GetLastPathComponent(const char* path)
{
    return LastComponent(path);
}

bool MemoryFileSystemHandler::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(entry.GetPath());
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystemHandler::HasFileFlag4(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(entry.GetPath());
    return node != nullptr && (node->fileFlags & 4) != 0;
}

uint64_t MemoryFileSystemHandler::GetModificationTime(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(entry.GetPath());
    return node != nullptr ? node->modificationTime : 0;
}

bool MemoryFileSystemHandler::IsLocked(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(entry.GetPath());
    return node != nullptr && node->data != nullptr && node->openForWriting;
}

bool MemoryFileSystemHandler::SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t flags)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(entry.GetPath());
    if (node == nullptr)
        return false;
    node->fileFlags = flags | (node->fileFlags & ~mask);
    return true;
}

bool MemoryFileSystemHandler::CreateAsFile(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(entry.GetPath()) != nullptr)
        return false;
    CreateNode(entry.GetPath(), false);
    return true;
}

bool MemoryFileSystemHandler::CreateAsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(entry.GetPath()) != nullptr)
    {
        entry.SetError(kFileErrorAlreadyExists);
        return false;
    }
    CreateNode(entry.GetPath(), true);
    entry.SetError(kFileErrorNone);
    return true;
}

bool MemoryFileSystemHandler::Delete(FileEntry& entry, bool recursive)
{
    const CoreString key = MakeKey(entry.GetPath());
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(key);
    if (it == m_Nodes.end())
        return false;
    if (it->second->data == nullptr)
    {
        // Descendants sort after the directory's key followed by '/'; keys such as "a-b" or "ab" between
        // them and "a" are passed over.
        const CoreString prefix = key + "/";
        auto first = m_Nodes.lower_bound(prefix);
        auto last = first;
        while (last != m_Nodes.end() && IsKeyBelow(last->first, key))
            ++last;
        if (first != last && !recursive)
            return false;
        for (auto child = first; child != last; ++child)
            FreeNode(child->second);
        m_Nodes.erase(first, last);
    }
    // An open file keeps working on its data: the MemoryFile holds a reference of its own.
    FreeNode(it->second);
    m_Nodes.erase(it);
    return true;
}

bool MemoryFileSystemHandler::Lock(FileEntry&, FileLockMode)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystemHandler::Touch(FileEntry&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystemHandler::Copy(FileEntry& entry, FileEntry& destination)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* source = FindNode(entry.GetPath());
    if (source == nullptr || source->data == nullptr || source->openForWriting)
        return false;
    MemoryFileNode* existing = FindNode(destination.GetPath());
    // A writer open on the target would keep writing into contents the target no longer holds.
    if (existing != nullptr && existing->openForWriting)
        return false;
    MemoryFileNode* target = CreateNode(destination.GetPath(), true);
    source->data->AddReference();
    if (target->data != nullptr)
        target->data->Release();
    target->data = source->data;
    target->openReaders = 0;
    // Both sides share the contents now: whichever is opened for writing first gets its own copy, so a
    // write through either never shows in the other.
    target->copyOnWrite = true;
    source->copyOnWrite = true;
    return true;
}

bool MemoryFileSystemHandler::Move(FileEntry& entry, FileEntry& destination)
{
    const CoreString sourceKey = MakeKey(entry.GetPath());
    if (sourceKey.empty())
        return false;
    const CoreString destinationKey = MakeKey(destination.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    auto sourceIt = m_Nodes.find(sourceKey);
    if (sourceIt == m_Nodes.end())
        return false;
    MemoryFileNode* sourceNode = sourceIt->second;
    auto destinationIt = m_Nodes.find(destinationKey);
    if (destinationIt != m_Nodes.end())
    {
        MemoryFileNode* target = destinationIt->second;
        if (target->data == nullptr || target == sourceNode || target->openForWriting)
            return false;
    }
    // Moving a directory into its own subtree would overwrite nodes still to be moved: refused.
    if (destinationKey.empty() || IsKeyBelow(destinationKey, sourceKey))
        return false;

    // The source and everything below it, in key order; nothing moves when any of them is being written.
    std::vector<std::pair<CoreString, MemoryFileNode*>, CoreStringSequenceAllocator<std::pair<CoreString, MemoryFileNode*>>>
        moving;
    moving.emplace_back(sourceKey, sourceNode);
    if (sourceNode->data == nullptr)
    {
        for (auto it = m_Nodes.lower_bound(sourceKey + "/"); it != m_Nodes.end() && IsKeyBelow(it->first, sourceKey); ++it)
            moving.emplace_back(it->first, it->second);
    }
    for (auto& item : moving)
    {
        if (item.second->openForWriting)
            return false;
        const CoreString tail = item.first.substr(sourceKey.size());
        auto target = m_Nodes.find(destinationKey + tail);
        if (target != m_Nodes.end() && target->second->openForWriting)
            return false;
    }

    // The new paths keep the letter case the nodes were written with; the destination keeps its own.
    const char* destinationText = destination.GetPath();
    for (auto& item : moving)
    {
        MemoryFileNode* old = item.second;
        const CoreString& written = old->name.empty() ? item.first : old->name;
        const CoreString newPath = CoreString(destinationText) + written.substr(sourceKey.size()).c_str();
        MemoryFileNode* target = FindNode(newPath.c_str());
        if (target != nullptr)
        {
            if (target->data != nullptr)
                target->data->Release();
            target->data = nullptr;
            target->copyOnWrite = false;
        }
        else
        {
            target = CreateNode(newPath.c_str(), true);
        }
        target->data = old->data;
        target->modificationTime = old->modificationTime;
        target->fileFlags = old->fileFlags;
        target->copyOnWrite = old->copyOnWrite;
        // Readers still open close under the old path; they no longer count for the moved node.
        target->openReaders = 0;
        old->data = nullptr;
        FreeNode(old);
        m_Nodes.erase(item.first);
    }
    return true;
}

bool MemoryFileSystemHandler::Enumerate(FileEntry& entry, DirectoryListing* results, bool recursive, uint64_t*,
                                        uint32_t flags)
{
    const CoreString key = MakeKey(entry.GetPath());
    const bool absolute = IsAbsolutePath(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    auto start = m_Nodes.find(key);
    if (start == m_Nodes.end())
        return false;
    // The root (the empty key) sorts first; everything else lies below it.
    auto it = key.empty() ? std::next(start) : m_Nodes.lower_bound(key + "/");
    for (; it != m_Nodes.end() && IsKeyBelow(it->first, key); ++it)
    {
        const CoreString& childKey = it->first;
        const uint32_t skip = key.empty() ? 0 : key.size() + 1;
        if (!recursive && std::memchr(childKey.data() + skip, '/', childKey.size() - skip) != nullptr)
            continue;
        const MemoryFileNode* node = it->second;
        const CoreString& text = node->name.empty() ? childKey : node->name;
        CoreString listed = absolute ? m_Root + "/" + text : text;
        const bool isDirectory = node->data == nullptr;
        if (isDirectory && (flags & kEnumerateSkipDirectories) != 0)
            continue;
        if (!isDirectory && (flags & kEnumerateSkipFiles) != 0)
            continue;
        const char* name = LastComponent(listed.c_str());
        if ((flags & kEnumerateSkipVersionControl) != 0 &&
            (name[0] == '.' || StrICmp(name, "cvs") == 0 || EndsWithCaseInsensitive(name, "~")))
            continue;
        if ((flags & kEnumerateSkipTemporaryFiles) != 0 && !isDirectory && EndsWithCaseInsensitive(name, ".tmp"))
            continue;
        if (results == nullptr)
            continue;
        DirectoryEntryInfo* info = results->Append();
        if (info == nullptr)
            return false;
        std::strncpy(info->path, listed.c_str(), kFileEntryPathCapacity - 1);
        info->path[kFileEntryPathCapacity - 1] = '\0';
        info->modificationTime = node->modificationTime;
        info->isDirectory = isDirectory;
    }
    return true;
}

bool MemoryFileSystemHandler::Exists(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(entry.GetPath()) != nullptr;
}

bool MemoryFileSystemHandler::AddFileWithData(const char* path, void* data, uint64_t size, bool takeOwnership)
{
    if (size > kMaxMemoryFileSize)
    {
        ReportMemoryFileSizeTooLarge(size);
        if (data != nullptr && takeOwnership)
            FreeWithLabel(data, kMemFile);
        return false;
    }
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = CreateNode(path, true);
    if (node->data != nullptr)
        node->data->Release();
    node->data = TOLVO_NEW(ContiguousMemoryFileData, kMemFile)(kMemFile, data, size, takeOwnership);
    node->copyOnWrite = false;
    node->openReaders = 0;
    node->openForWriting = false;
    return true;
}

bool MemoryFileSystemHandler::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Nodes.size() == 1;
}

int32_t MemoryFileSystemHandler::GetDataReferenceCount(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(path);
    return node != nullptr && node->data != nullptr ? node->data->GetReferenceCount() : 0;
}

bool MemoryFileSystemHandler::LockFileData(const char* path, void** pointer, uint64_t* size)
{
    const CoreString key = MakeKey(path);
    MemoryFileData* data = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        auto it = m_Nodes.find(key);
        if (it == m_Nodes.end() || it->second->data == nullptr)
            return false;
        data = it->second->data;
        data->AddReference();
    }
    // The data's mutex is taken (and kept until UnlockFileData) without the map mutex held: the map mutex
    // is always taken first elsewhere (Size, Copy, Open), so holding the data's mutex while asking for the
    // map's could deadlock. The held reference keeps the data alive even when the node goes meanwhile.
    *size = data->GetSize();
    if (!data->Lock(pointer))
    {
        data->Release();
        return false;
    }
    Mutex::AutoLock lock(m_LockedMutex);
    m_Locked.push_back(LockedData{key, *pointer, data});
    return true;
}

bool MemoryFileSystemHandler::UnlockFileData(const char* path, void* pointer)
{
    const CoreString key = MakeKey(path);
    MemoryFileData* data = nullptr;
    {
        Mutex::AutoLock lock(m_LockedMutex);
        for (auto it = m_Locked.begin(); it != m_Locked.end(); ++it)
        {
            if (it->pointer == pointer && it->key == key)
            {
                data = it->data;
                m_Locked.erase(it);
                break;
            }
        }
    }
    if (data == nullptr)
        return false;
    data->Unlock(pointer);
    data->Release();
    return true;
}

int32_t MemoryFileSystemHandler::GetOpenState(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(path);
    return node != nullptr ? node->GetOpenState() : 0;
}
