// Test helper of the file-system area: the whole contents of a file read through the file system.
#pragma once

#include <string>

#include "Runtime/VirtualFileSystem/FileEntry.h"

// Stands for a file that does not open.
inline const char* const kUnopenableFileText = "<unopenable>";

// The file at path as text, read through whichever handler claims it; kUnopenableFileText when it does not open.
inline std::string ReadFileText(const char* path)
{
    FileAccessor file;
    if (!file.OpenPath(path, kFileOpenRead, 0))
        return kUnopenableFileText;
    std::string text(file.Size(), '\0');
    uint64_t count = 0;
    file.Read(text.size(), text.data(), &count);
    return text;
}
