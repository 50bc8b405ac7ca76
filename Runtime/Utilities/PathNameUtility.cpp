#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Strings/StringComparison.h"

void AppendPathNameTo(const CoreString& path, const CoreString& name, CoreString& out)
{
    if (path.empty())
    {
        out = name;
        return;
    }
    if (name.empty())
    {
        out = path;
        return;
    }
    out.reserve(static_cast<size_t>(path.size()) + name.size() + 1);
    out.append(path);
    const bool pathHasSlash = path.back() == '/';
    const bool nameHasSlash = name.front() == '/';
    if (pathHasSlash && nameHasSlash)
        out.append(name.data() + 1, name.size() - 1);
    else if (pathHasSlash || nameHasSlash)
        out.append(name);
    else
    {
        out.push_back('/');
        out.append(name);
    }
}

CoreString AppendPathName(const CoreString& path, const CoreString& name)
{
    CoreString out(kMemString);
    AppendPathNameTo(path, name, out);
    return out;
}

CoreString AppendPathNameExtension(const CoreString& path, const CoreString& extension)
{
    if (extension.empty())
        return path;
    CoreString out(kMemString);
    out.reserve(static_cast<size_t>(path.size()) + extension.size() + 1);
    out.append(path);
    out.push_back('.');
    out.append(extension);
    return out;
}

CoreString EnsurePathNameExtension(const CoreString& path, const CoreString& extension)
{
    if (path.empty() || extension.empty())
        return path;
    const char* current = GetPathNameExtensionPtr(path.data(), path.size());
    if (StrICmp(current, extension.c_str()) == 0)
        return path;
    return AppendPathNameExtension(path, extension);
}

CoreString ReplacePathNamePrefix(const CoreString& path, const CoreString& oldPrefix, const CoreString& newPrefix)
{
    CoreString rest(path);
    CoreString prefix(newPrefix);
    ConvertSeparatorsToSlashes(rest);
    ConvertSeparatorsToSlashes(prefix);
    // The old prefix only contributes its length; its separators do not change that.
    rest.erase(0, oldPrefix.size() < rest.size() ? oldPrefix.size() : rest.size());
    return AppendPathName(prefix, rest);
}

CoreString GetLastPathNameComponent(const CoreString& path)
{
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    return CoreString(slash != nullptr ? slash + 1 : text, kMemString);
}

CoreString GetLastPathNameComponent(const char* path, uint32_t size)
{
    const char* component = GetLastPathNameComponentPtr(path, size);
    if (component == path)
        return CoreString(path, size, kMemString);
    return CoreString(component, static_cast<size_t>(path + size - component), kMemString);
}

const char* GetLastPathNameComponentPtr(const char* path, uint32_t length)
{
    for (uint32_t i = length; i > 0; --i)
    {
        if (path[i - 1] == '/')
            return path + i;
    }
    return path;
}

namespace
{
bool IsSeparatorOf(char c, bool anySeparator)
{
    // This platform's own separator is '/', so both sets are the same.
    (void)anySeparator;
    return c == '/';
}

CoreString DeleteLastComponent(const CoreString& path, bool anySeparator)
{
    const char* text = path.data();
    int64_t e = static_cast<int64_t>(path.size()) - 1;
    while (e >= 0 && IsSeparatorOf(text[e], anySeparator))
        --e;
    if (e < 0)
        return CoreString(kMemString);
    int64_t s = e - 1;
    while (s >= 0 && !IsSeparatorOf(text[s], anySeparator))
        --s;
    if (s < 0)
        return CoreString(kMemString);
    int64_t k = s - 1;
    while (k >= 0 && IsSeparatorOf(text[k], anySeparator))
        --k;
    if (k < 0)
        return CoreString("/", kMemString);
    return CoreString(text, static_cast<size_t>(k + 1), path.get_memory_label());
}
} // namespace

CoreString DeleteLastPathNameComponent(const CoreString& path) { return DeleteLastComponent(path, false); }

CoreString DeleteLastPathNameComponentAnySeparator(const CoreString& path) { return DeleteLastComponent(path, true); }

CoreString DeleteFirstPathNameComponent(const CoreString& path)
{
    const size_t slash = path.find('/');
    if (slash == CoreString::npos)
        return CoreString(kMemString);
    return CoreString(path.data() + slash + 1, path.size() - slash - 1, kMemString);
}

CoreString StripLeadingSlash(const CoreString& path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return CoreString(path.data() + 1, path.size() - 1, kMemString);
    return path;
}

bool IsPathWithoutDotComponents(const CoreString& path)
{
    if (path.empty())
        return false;
    for (uint32_t i = 0; i < path.size(); ++i)
    {
        if (path[i] == '.' && (i == 0 || path[i - 1] == '/'))
            return false;
    }
    return true;
}

bool ContainsPathNameComponent(const CoreString& path, const CoreString& name)
{
    const CoreString lowerPath = ToLower(path);
    const CoreString lowerName = ToLower(name);
    const CoreStringSequence pieces = SplitString(lowerPath.data(), lowerPath.size(), '/');
    for (const CoreString& piece : pieces)
    {
        if (piece == lowerName)
            return true;
    }
    return false;
}

CoreString GetPathNameExtension(const CoreString& path)
{
    return CoreString(GetPathNameExtensionPtr(path.data(), path.size()), kMemString);
}

const char* GetPathNameExtensionPtr(const char* path, uint32_t length)
{
    for (uint32_t i = length; i > 0; --i)
    {
        const char c = path[i - 1];
        if (c == '/')
            break;
        if (c == '.')
            return path + i;
    }
    return "";
}

CoreString DeletePathNameExtension(const CoreString& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot != CoreString::npos && (slash == CoreString::npos || dot > slash))
        return CoreString(path.data(), dot, kMemString);
    return path;
}

void ConvertBackslashesToSlashes(char* text)
{
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
}

namespace
{
typedef int32_t (*PrefixCompare)(const char* a, const char* b, uint32_t n);
typedef const char* (*PrefixSearch)(const char* haystack, const char* needle);

const char* SkipPrefix(const char* path, const char* prefix, uint32_t prefixLength, bool prefixAtStart,
                       PrefixCompare compare, PrefixSearch search)
{
    const char* q = path;
    if (prefixAtStart)
    {
        if (compare(path, prefix, prefixLength) != 0)
            return path;
        q = path + prefixLength;
    }
    else
    {
        const char* found = search(path, prefix);
        q = found != nullptr ? found + prefixLength : path;
    }
    while (*q == '/')
        ++q;
    return q;
}
} // namespace

const char* SkipPathPrefix(const char* path, const char* prefix, uint32_t prefixLength, bool prefixAtStart)
{
    return SkipPrefix(path, prefix, prefixLength, prefixAtStart, &StrNCmp, &StrStr);
}

const char* SkipPathPrefixIgnoreCase(const char* path, const char* prefix, uint32_t prefixLength, bool prefixAtStart)
{
    return SkipPrefix(path, prefix, prefixLength, prefixAtStart, &StrNICmp, &StrIStr);
}

bool IsPathInFolder(const CoreString& path, const CoreString& folder)
{
    uint32_t folderLength = static_cast<uint32_t>(folder.size());
    while (folderLength > 0 && IsPathSeparator(folder[folderLength - 1]))
        --folderLength;
    if (folderLength == 0)
        return true;
    uint32_t pathLength = static_cast<uint32_t>(path.size());
    while (pathLength > 0 && IsPathSeparator(path[pathLength - 1]))
        --pathLength;
    if (pathLength < folderLength || StrNICmp(path.c_str(), folder.c_str(), folderLength) != 0)
        return false;
    return pathLength == folderLength || IsPathSeparator(path[folderLength]);
}

CoreStringSequence SplitString(const char* text, uint32_t length, char separator)
{
    CoreStringSequence pieces;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, static_cast<size_t>(i - start), kMemString);
            start = i + 1;
        }
    }
    return pieces;
}
