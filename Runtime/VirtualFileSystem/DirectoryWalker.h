// DirectoryWalker: walks directory trees of any handler from a list of roots, visiting every entry of a
// folder before entering its subfolders; the visitor decides where to descend.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class DirectoryWalker
{
public:
    // Returns true to descend into the entry when it is a folder.
    typedef bool (*Visitor)(const DirectoryEntryInfo* entry, void* userData);

    DirectoryWalker() = default;
    ~DirectoryWalker() { ClearRoots(); }
    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // A null handler records the file system's local handler; paths are resolved through the file system.
    void AddRoot(const CoreString& path, FileSystemHandler* handler);
    void AddRoot(const char* path, FileSystemHandler* handler);
    void ClearRoots();
    size_t GetRootCount() const { return m_Roots.size(); }

    // Walks every root in insertion order with the enumeration flags; always true. A folder reached again
    // through a symbolic link (a link loop) is not entered twice.
    bool Walk(Visitor visitor, void* userData, uint32_t flags);

private:
    struct Root
    {
        CoreString* path;
        FileSystemHandler* handler;
    };
    struct WalkState;
    void WalkDirectory(const char* path, Visitor visitor, void* userData, uint32_t flags, WalkState& state);

    dynamic_array<Root> m_Roots;
};
