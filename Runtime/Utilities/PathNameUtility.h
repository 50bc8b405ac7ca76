// Path-name text operations: joining, components, extensions, prefixes and splitting. Paths use '/' as
// their only separator; nothing here touches the file system.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// Joins path and name with exactly one '/' at the seam (only the seam is looked at).
CoreString AppendPathName(const CoreString& path, const CoreString& name);
// The same join written into out, which must be empty on entry.
void AppendPathNameTo(const CoreString& path, const CoreString& name, CoreString& out);
// path, '.', extension; an empty extension gives a copy of path.
CoreString AppendPathNameExtension(const CoreString& path, const CoreString& extension);
// path with '.' and extension appended unless it already has that extension (ASCII case ignored).
CoreString EnsurePathNameExtension(const CoreString& path, const CoreString& extension);
// path moved from under oldPrefix to under newPrefix; path is trusted to lie under oldPrefix.
CoreString ReplacePathNamePrefix(const CoreString& path, const CoreString& oldPrefix, const CoreString& newPrefix);

// The text after the last '/', read up to the first NUL.
CoreString GetLastPathNameComponent(const CoreString& path);
// The text after the last '/' within size characters; without a '/' a copy of the input.
CoreString GetLastPathNameComponent(const char* path, uint32_t size);
// Points just after the last '/' among the first length characters, or at path itself.
const char* GetLastPathNameComponentPtr(const char* path, uint32_t length);
// The path without its last component, its trailing separators and the separators before it.
CoreString DeleteLastPathNameComponent(const CoreString& path);
CoreString DeleteLastPathNameComponentAnySeparator(const CoreString& path);
// The characters after the first '/'; empty without one.
CoreString DeleteFirstPathNameComponent(const CoreString& path);
// Drops one leading '/' unless the path is "/" or begins with "//".
CoreString StripLeadingSlash(const CoreString& path);
// False for an empty path and for any component starting with '.'.
bool IsPathWithoutDotComponents(const CoreString& path);
// Whether some component equals name, ASCII case ignored.
bool ContainsPathNameComponent(const CoreString& path, const CoreString& name);

// The text after the last '.' of the last component; empty when it has none.
CoreString GetPathNameExtension(const CoreString& path);
// Points just after that '.', or at a constant empty text. Allocates nothing.
const char* GetPathNameExtensionPtr(const char* path, uint32_t length);
CoreString DeletePathNameExtension(const CoreString& path);

inline bool IsPathSeparator(char c) { return c == '/'; }
// Replaces every '\' by '/' up to the terminating NUL, in place.
void ConvertBackslashesToSlashes(char* text);
// The platform separator is '/': the text is left as it is.
inline void ConvertSeparatorsToPlatform(CoreString&) {}

// A pointer into path after prefix and any '/' that follow it. Anchored (prefixAtStart): path is returned
// unchanged when it does not begin with prefix. Searching: after the first occurrence of prefix, or from
// the start when there is none.
const char* SkipPathPrefix(const char* path, const char* prefix, uint32_t prefixLength, bool prefixAtStart);
const char* SkipPathPrefixIgnoreCase(const char* path, const char* prefix, uint32_t prefixLength, bool prefixAtStart);

// Whether path is the folder itself or lies below it: equal, or continuing with a separator after it, ASCII
// case ignored and a trailing separator on either side ignored. Every path lies in the empty folder.
bool IsPathInFolder(const CoreString& path, const CoreString& folder);

// The non-empty runs of text between separators, in order.
CoreStringSequence SplitString(const char* text, uint32_t length, char separator);
