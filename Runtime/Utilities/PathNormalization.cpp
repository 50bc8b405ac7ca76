#include "Runtime/Utilities/PathNormalization.h"

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
bool BeginsWith(const CoreString& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && std::memcmp(text.data(), prefix, length) == 0;
}

// The position just after the n-th '/' at or after start (after the last one found when fewer exist); start
// itself when there is none, when start is at or past the end, or when n is 0.
size_t IndexAfterNthSlash(const CoreString& path, size_t start, int n)
{
    size_t result = start;
    for (size_t i = start; i < path.size() && n > 0; ++i)
    {
        if (path[i] == '/')
        {
            result = i + 1;
            --n;
        }
    }
    return result;
}

void RemoveFirst(CoreString& text, size_t count)
{
    text.erase(0, count < text.size() ? count : text.size());
}
} // namespace

CoreString StripPathNameRoot(const CoreString& path)
{
    CoreString text(path);
    ConvertSeparatorsToSlashes(text);
    if (BeginsWith(text, "//?/"))
    {
        const bool unc = text.size() >= 8 && std::memcmp(text.data() + 4, "UNC/", 4) == 0;
        const size_t colon = text.find(':', 4);
        const int count = colon != CoreString::npos ? 1 : 2;
        RemoveFirst(text, IndexAfterNthSlash(text, unc ? 9 : 5, count) - 1);
    }
    if (BeginsWith(text, "//./"))
        RemoveFirst(text, IndexAfterNthSlash(text, 5, 1) - 1);
    if (text.size() > 1 && text.find("//") == 0)
        RemoveFirst(text, IndexAfterNthSlash(text, 3, 2) - 1);
    const size_t drive = text.find(':');
    if (drive != CoreString::npos)
        text.erase(0, drive + 1);
    return text;
}

CoreString SimplifyPathName(const CoreString& path, bool forceRelative)
{
    CoreString text(path);
    ConvertSeparatorsToSlashes(text);
    CoreString collapsed(text.get_memory_label());
    collapsed.reserve(text.size());
    for (uint32_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '/' && !collapsed.empty() && collapsed.back() == '/')
            continue;
        collapsed.push_back(text[i]);
    }
    if (collapsed.empty())
        return collapsed;

    const bool leadingSlash = collapsed.front() == '/';
    const bool trailingSlash = collapsed.back() == '/';
    CoreStringSequence pieces = SplitString(collapsed.data(), collapsed.size(), '/');
    size_t i = 0;
    while (i < pieces.size())
    {
        if (pieces[i] == ".")
        {
            pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i));
        }
        else if (pieces[i] == "..")
        {
            if (i == 0)
            {
                if (forceRelative)
                    pieces.erase(pieces.begin());
                else
                    ++i;
            }
            else if (pieces[i - 1] != "..")
            {
                pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i - 1), pieces.begin() + static_cast<ptrdiff_t>(i + 1));
                --i;
            }
            else
            {
                // A ".." after a kept ".." has nothing it could remove: it stays too.
                ++i;
            }
        }
        else
        {
            ++i;
        }
    }

    CoreString result(path.get_memory_label());
    if (pieces.empty())
        return result;
    if (leadingSlash && !forceRelative)
        result.push_back('/');
    for (const CoreString& piece : pieces)
    {
        result.append(piece);
        result.push_back('/');
    }
    if (!trailingSlash)
        result.pop_back();
    return result;
}

CoreString NormalizePathName(const CoreString& path, bool forceRelative)
{
    return SimplifyPathName(StripPathNameRoot(path), forceRelative);
}
