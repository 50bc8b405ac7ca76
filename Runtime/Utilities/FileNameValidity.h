// Single file names: whether one is acceptable, repairing one that is not, and turning URL-like text into a
// lower-case name that is safe as one file name (with the decoding of its '_' escapes).
#pragma once

#include "Runtime/Strings/CoreString.h"

enum FileNameValidity
{
    kFileNameValid = 0,
    // A '/' or '\', a reserved device stem, or a blank or '.' as the last character.
    kFileNameInvalidName = 1,
    // A blank as the first character, or one of the invalid file-name characters.
    kFileNameInvalidCharacter = 2,
};

// The nine characters no file name may hold: / ? < > \ : * | "
const char* GetInvalidFileNameChars();
bool IsValidFileNameChar(char c);
FileNameValidity ValidateFileName(const CoreString& name);
inline bool IsValidFileName(const CoreString& name) { return ValidateFileName(name) == kFileNameValid; }
// The name with leading blanks removed, a trailing blank or '.' and every invalid character replaced by
// '_'; an empty string when it cannot be repaired (a reserved device stem, or nothing left).
CoreString MakeValidFileName(const CoreString& name);

// One lower-case file name from a URL or URL path: runs of '/' become '-', "%XX" escapes are decoded, a
// query ("?...") is dropped and every other character outside letters, digits and blank becomes "_xx".
CoreString MakeFileNameFromUrl(const CoreString& url);
// Decodes the "_xx" escapes MakeFileNameFromUrl writes.
CoreString UnescapeFileName(const CoreString& text);
