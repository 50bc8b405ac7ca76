// Whole-file replacement that never leaves a half-written file behind: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed over the target. A crash or a full
// disk leaves either the old file or the new one. Used by the preference files.
#pragma once

#include <cstdint>

#include <sys/types.h>

#include "Runtime/Strings/CoreString.h"

// Replaces the file at path with size bytes of data, creating it with the permission bits mode (the
// temporary file carries them before any byte is written). False, with the old file untouched and no
// temporary file left, when any step fails.
bool WriteBytesToFileAtomic(const void* data, uint32_t size, const CoreString& path, mode_t mode);
