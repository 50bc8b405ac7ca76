// Byte-string comparison and search.
#include "Runtime/Strings/StringComparison.h"

#include <cstring>

namespace
{
inline uint8_t Byte(char c)
{
    return static_cast<uint8_t>(c);
}

inline uint8_t Folded(char c)
{
    return static_cast<uint8_t>(ToLowerAscii(c));
}

template <bool kFold>
inline uint8_t Fetch(char c)
{
    return kFold ? Folded(c) : Byte(c);
}

template <bool kFold>
bool BeginsWithImpl(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        // A text shorter than the prefix meets its NUL against a non-NUL prefix byte.
        if (Fetch<kFold>(*text) != Fetch<kFold>(*prefix))
            return false;
    }
    return true;
}

// strncmp semantics: stops at the first difference, or where both have a NUL.
template <bool kFold>
int32_t CompareBounded(const char* a, const char* b, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i)
    {
        const uint8_t x = Fetch<kFold>(a[i]);
        const uint8_t y = Fetch<kFold>(b[i]);
        if (x != y)
            return static_cast<int32_t>(x) - static_cast<int32_t>(y);
        if (x == 0)
            return 0;
    }
    return 0;
}

template <bool kFold>
bool EndsWithImpl(const char* text, uint32_t textLength, const char* suffix, uint32_t suffixLength)
{
    if (textLength < suffixLength)
        return false;
    return CompareBounded<kFold>(text + (textLength - suffixLength), suffix, suffixLength) == 0;
}
}

bool BeginsWith(const char* text, const char* prefix)
{
    return BeginsWithImpl<false>(text, prefix);
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    return BeginsWithImpl<true>(text, prefix);
}

bool EndsWith(const char* text, uint32_t textLength, const char* suffix, uint32_t suffixLength)
{
    return EndsWithImpl<false>(text, textLength, suffix, suffixLength);
}

bool EndsWith(const CoreStringView& text, const CoreStringView& suffix)
{
    return EndsWithImpl<false>(text.data(), text.size(), suffix.data(), suffix.size());
}

bool EndsWithCaseInsensitive(const char* text, uint32_t textLength, const char* suffix, uint32_t suffixLength)
{
    return EndsWithImpl<true>(text, textLength, suffix, suffixLength);
}

bool EndsWithCaseInsensitive(const CoreStringView& text, const CoreStringView& suffix)
{
    return EndsWithImpl<true>(text.data(), text.size(), suffix.data(), suffix.size());
}

int32_t StrCmp(const char* a, const char* b)
{
    return CompareBounded<false>(a, b, UINT64_MAX);
}

int32_t StrICmp(const char* a, const char* b)
{
    return CompareBounded<true>(a, b, UINT64_MAX);
}

int32_t StrNCmp(const char* a, const char* b, uint32_t n)
{
    return CompareBounded<false>(a, b, n);
}

int32_t StrNICmp(const char* a, const char* b, uint32_t n)
{
    return CompareBounded<true>(a, b, n);
}

const char* StrStr(const char* haystack, const char* needle)
{
    return std::strstr(haystack, needle);
}

const char* StrNStr(const char* haystack, const char* needle, uint32_t maxLength)
{
    if (*needle == '\0')
        return haystack;
    const size_t needleLength = std::strlen(needle);
    if (needleLength > maxLength || *haystack == '\0')
        return nullptr;
    const size_t lastCandidate = maxLength - needleLength;
    for (size_t offset = 0; offset <= lastCandidate; ++offset)
    {
        const char* candidate = haystack + offset;
        size_t matched = 0;
        while (matched < needleLength && candidate[matched] == needle[matched])
            ++matched;
        if (matched == needleLength)
            return candidate;
        // No candidate starts at or after the haystack's end.
        if (candidate[1] == '\0')
            return nullptr;
    }
    return nullptr;
}

const char* StrIStr(const char* haystack, const char* needle)
{
    if (needle == nullptr || *needle == '\0')
        return haystack;
    for (const char* candidate = haystack; *candidate != '\0'; ++candidate)
    {
        const char* h = candidate;
        const char* n = needle;
        while (*n != '\0' && *h != '\0' && Folded(*h) == Folded(*n))
        {
            ++h;
            ++n;
        }
        if (*n == '\0')
            return candidate;
        // The rest of the haystack is shorter than the needle: no later candidate can match.
        if (*h == '\0')
            return nullptr;
    }
    return nullptr;
}

char* StrDup(const char* text)
{
    return ::strdup(text);
}
