#include "Runtime/VirtualFileSystem/DirectoryWalker.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "Runtime/VirtualFileSystem/FileEntry.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

// The local folders entered so far (device, inode): a link that leads back to one of them is not entered.
struct DirectoryWalker::WalkState
{
    std::vector<std::pair<uint64_t, uint64_t>> entered;

    // False when the folder is local and was entered before.
    bool Enter(const char* path)
    {
        FileEntry entry(path);
        struct stat status;
        if (dynamic_cast<LocalFileSystemHandler*>(entry.GetHandler()) == nullptr || stat(entry.GetPath(), &status) != 0)
            return true;
        const std::pair<uint64_t, uint64_t> id(static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino));
        for (const auto& folder : entered)
        {
            if (folder == id)
                return false;
        }
        entered.push_back(id);
        return true;
    }
};

void DirectoryWalker::AddRoot(const CoreString& path, FileSystemHandler* handler)
{
    Root root;
    root.path = TOLVO_NEW(CoreString, kMemString)(path);
    root.handler = handler != nullptr ? handler : GetFileSystem().GetLocalHandler();
    m_Roots.push_back(root);
}

void DirectoryWalker::AddRoot(const char* path, FileSystemHandler* handler)
{
    AddRoot(CoreString(path != nullptr ? path : "", kMemString), handler);
}

void DirectoryWalker::ClearRoots()
{
    for (size_t i = 0; i < m_Roots.size(); ++i)
        TOLVO_DELETE(m_Roots[i].path, kMemString);
    m_Roots.clear();
}

bool DirectoryWalker::Walk(Visitor visitor, void* userData, uint32_t flags)
{
    for (size_t i = 0; i < m_Roots.size(); ++i)
    {
        WalkState state;
        WalkDirectory(m_Roots[i].path->c_str(), visitor, userData, flags, state);
    }
    return true;
}

void DirectoryWalker::WalkDirectory(const char* path, Visitor visitor, void* userData, uint32_t flags, WalkState& state)
{
    if (!state.Enter(path))
        return;
    DirectoryListing listing(kMemTempAlloc);
    if (!GetFileSystem().Enumerate(path, listing, false, flags))
        return;
    const uint32_t count = listing.size();
    uint8_t* descend = static_cast<uint8_t*>(MallocWithLabel(count != 0 ? count : 1, 16, kMemTempAlloc));
    if (descend == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        descend[i] = visitor(&listing[i], userData) && listing[i].isDirectory ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (descend[i] != 0)
            WalkDirectory(listing[i].path, visitor, userData, flags, state);
    }
    FreeWithLabel(descend, kMemTempAlloc);
}
