// Reads of big-endian integers through a FileAccessor, for the signatures and headers of stored containers.
#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/FileEntry.h"

// True only when the read succeeds and delivers exactly 4 (or 8) bytes; otherwise false with value unchanged
// (the file position may have moved over the bytes that were there).
bool ReadBigEndianUInt32(FileAccessor& file, uint32_t& value);
bool ReadBigEndianUInt64(FileAccessor& file, uint64_t& value);
