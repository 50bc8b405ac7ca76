// Byte-string comparison and search: prefix and suffix tests, ordering comparisons with and without ASCII case
// folding, and substring searches. Text is bytes; only 'A'..'Z' fold, and no locale is consulted.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// 'A'..'Z' become 'a'..'z'; every other byte is unchanged.
inline char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);

// The last suffixLength bytes of text against suffix, as strncmp over suffixLength bytes (a NUL at the same
// place in both ends the comparison as equal). False when text is shorter, without reading a byte.
bool EndsWith(const char* text, uint32_t textLength, const char* suffix, uint32_t suffixLength);
bool EndsWith(const CoreStringView& text, const CoreStringView& suffix);
bool EndsWithCaseInsensitive(const char* text, uint32_t textLength, const char* suffix, uint32_t suffixLength);
bool EndsWithCaseInsensitive(const CoreStringView& text, const CoreStringView& suffix);

// The difference of the first differing (folded) bytes, each as 0..255; 0 when none differs.
int32_t StrCmp(const char* a, const char* b);
int32_t StrICmp(const char* a, const char* b);
int32_t StrNCmp(const char* a, const char* b, uint32_t n);
int32_t StrNICmp(const char* a, const char* b, uint32_t n);

// strstr.
const char* StrStr(const char* haystack, const char* needle);
// The first occurrence of needle lying wholly within the first maxLength bytes of haystack, else null.
const char* StrNStr(const char* haystack, const char* needle, uint32_t maxLength);
// The first offset where needle matches under folding; a null or empty needle gives haystack.
const char* StrIStr(const char* haystack, const char* needle);
// strdup: a copy on the C library's heap, released by the caller with free (not tracked by the memory
// manager).
char* StrDup(const char* text);
