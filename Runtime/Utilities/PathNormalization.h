// Bringing paths written in foreign forms (backslashes, extended-length and device prefixes, network
// shares, drive letters, dot components, repeated slashes) into one plain '/'-separated form.
#pragma once

#include "Runtime/Strings/CoreString.h"

// The path without an extended-length prefix ("//?/"), device prefix ("//./"), network-share root or drive.
CoreString StripPathNameRoot(const CoreString& path);
// Separators unified, repeated slashes collapsed, "." removed and ".." resolved against the component before
// it. A leading ".." stays unless forceRelative, which also drops the leading '/'.
CoreString SimplifyPathName(const CoreString& path, bool forceRelative);
// SimplifyPathName(StripPathNameRoot(path), forceRelative).
CoreString NormalizePathName(const CoreString& path, bool forceRelative);
