// Everyday file and folder operations by path, each a short sequence over the virtual file system: ask
// about, create, delete, move, read and write whole files, and list folders.
#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/DateTime.h"

// Ordered set of paths, byte-wise, under label String.
typedef std::set<CoreString, CoreStringLessFunctor, CoreStringSequenceAllocator<CoreString>> CoreStringSet;

// Messages.
extern const char* const kCreateDirectoryFailedMessage; // "CreateDirectory '%s' failed: %s (current dir: %s)\n"
extern const char* const kPathIsDirectoryMessage;       // "Path %s is a directory"
extern const char* const kFileTooLargeToReadMessage;    // a whole-file read of 4 GiB or more (path, size)

// "Absolute" operations resolve the path with FileSystem::ToAbsolutePath first; "raw" ones hand the text to
// the handler unchanged.
bool IsDirectoryCreated(const CoreString& path);
bool IsFileCreated(const CoreString& path);
// False for an empty path.
bool IsFileOrDirectoryCreated(const CoreString& path);
bool IsAbsoluteFilePath(const CoreString& path);
CoreString PathToAbsolutePath(const CoreString& path);
uint64_t GetFileLength(const CoreString& path);
bool IsFileOrDirectoryLocked(const CoreString& path); // raw
// True also when the folder cannot be read.
bool IsDirectoryEmpty(const CoreString& path);
bool IsFileSymbolicLink(const CoreString& path);        // raw
DateTime GetFileModificationTime(const CoreString& path); // raw; zero ticks when unknown
// Whether the owner may not write the folder (the path's folder part when path is not a folder). Raw.
bool IsFolderReadOnly(const CoreString& path);
bool SetFileFlags(const CoreString& path, uint32_t mask, uint32_t flags);
bool TouchFile(const CoreString& path); // raw

// Creates one folder: true when it exists as a folder afterwards (also when another party made it in
// between); an existing file gives false. Other failures print kCreateDirectoryFailedMessage.
bool CreateDirectory(const CoreString& path);
bool CreateDirectory(const char* path, bool recursive);
// Creates every missing folder of the path, climbing only to the first existing ancestor.
bool CreateDirectoryRecursive(const CoreString& path);
// An existing file counts as success, an existing folder as failure.
bool CreateEmptyFile(const char* path);
bool CreateEmptyFileInExistingFolder(const CoreString& path);
bool DeleteFileOrDirectory(const CoreString& path);      // recursive
bool DeleteFileOrEmptyDirectory(const CoreString& path); // not recursive
// False when nothing exists there.
bool DeleteFileOrDirectoryIfExists(const char* path, bool recursive);
// Moves a file over another (kept as a backup until the move succeeded); a folder source is refused and
// reported with kPathIsDirectoryMessage.
bool MoveReplaceFile(const CoreString& from, const CoreString& to);
// Moves a file or folder; an existing destination folder is never replaced by a different path (paths are
// compared exactly: this file system is case-sensitive).
bool MoveReplaceFileOrDirectory(const CoreString& source, const CoreString& destination);

// The whole file into out; out keeps its label. Files of 4 GiB or more are refused (reported), never cut.
// A file that cannot be opened leaves out untouched; a failed or short read leaves it empty.
bool ReadStringFromFile(CoreString* out, const CoreString& path);
bool ReadBytesFromFile(dynamic_array<uint8_t>& out, const CoreString& path);
// One read of size bytes at position. Raw path.
bool ReadBytesFromFileAt(const CoreString& path, void* buffer, uint64_t position, uint32_t size);
// The buffer becomes the file's whole content: through WriteFileAtomically.
bool WriteBytesToFile(const void* data, uint32_t size, const CoreString& path);
// Replaces the file's whole content, or changes nothing: the bytes go to a temporary file in the same folder,
// which is flushed to the device and then renamed over the path. On any failure (a full disk, say) the
// existing file keeps its content and the temporary file is removed. openFlags adds file-open flags for the
// new file (kFileOpenOwnerOnly: it is created with owner-only permissions before any byte is written).
bool WriteFileAtomically(const CoreString& path, const void* data, uint64_t size, int openFlags = 0);

enum FolderContentsPathMode
{
    kPathRelativeToCurrentDirectory = 0,
    kPathRelativeToBasePath = 1,
    kPathFull = 2,
};
// Inserts the folder's entries into out (existing content stays). Always true.
bool GetFolderContentsAtPath(const CoreString& path, uint32_t flags, CoreStringSet& out, int pathMode,
                             const CoreString& basePath);
bool GetFolderContents(const CoreString& path, CoreStringSet& out, int pathMode, const CoreString& basePath);
bool GetFolderContentsRecursive(const CoreString& path, CoreStringSet& out, int pathMode, const CoreString& basePath);
