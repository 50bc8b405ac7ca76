#include "Runtime/Caching/CacheLayout.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include "Runtime/Caching/CacheFileSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/NumberConversion.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SHA1.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

const char* const kCacheInfoFileName = "__info";
const char* const kCachingRootFolderName = "AssetBundles.cache";
const char* const kCachingTempFolderName = "Temp";
const char* const kMoveCacheFileDestinationExistsMessage = "Unable to move cache file '%s' to '%s': destination exists";
const char* const kMoveCacheFileErrorMessage = "Unable to move cache file '%s' to '%s': error code - %d";

namespace
{
// The non-empty pieces of text between '\n's.
std::vector<CoreStringView> SplitLines(const char* text, uint32_t length)
{
    std::vector<CoreStringView> lines;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == '\n')
        {
            if (i > start)
                lines.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return lines;
}

const int kReadInfoFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The whole of an open regular file of at most kMaxCacheInfoFileSize bytes; closes the descriptor.
bool ReadOpenedSmallFile(int descriptor, CoreString& out)
{
    if (descriptor < 0)
        return false;
    struct stat status;
    bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
              status.st_size <= static_cast<off_t>(kMaxCacheInfoFileSize);
    if (ok)
    {
        // One byte more than the file's size shows a file that grew while being read.
        out.resize(static_cast<size_t>(status.st_size) + 1);
        uint32_t total = 0;
        while (total < out.size())
        {
            const ssize_t count = read(descriptor, out.data() + total, out.size() - total);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
            {
                ok = count == 0;
                break;
            }
            total += static_cast<uint32_t>(count);
        }
        ok = ok && total <= kMaxCacheInfoFileSize;
        out.resize(ok ? total : 0);
    }
    close(descriptor);
    return ok;
}

// Never read through a link at the last component.
bool ReadSmallFile(const CoreString& path, CoreString& out)
{
    return ReadOpenedSmallFile(open(path.c_str(), kReadInfoFlags), out);
}

bool IsTransientOpenError(int error)
{
    return error == EINTR || error == EAGAIN || error == EBUSY || error == ETXTBSY || error == EMFILE || error == ENFILE;
}

// Makes a regular file (never through a link) hold exactly the text: up to five attempts 0.2 s apart while
// the open fails for a passing reason. The text is written over the old content and the file cut only
// when it was longer: rewriting a last-used stamp then costs no truncation.
bool WriteSmallFile(const CoreString& path, const CoreString& text)
{
    int descriptor = -1;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        if (descriptor >= 0 || !IsTransientOpenError(errno))
            break;
        Thread::Sleep(0.2);
    }
    if (descriptor < 0)
        return false;
    struct stat status;
    bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    uint32_t written = 0;
    while (ok && written < text.size())
    {
        const ssize_t count = pwrite(descriptor, text.data() + written, text.size() - written, written);
        if (count < 0 && errno == EINTR)
            continue;
        ok = count > 0;
        if (ok)
            written += static_cast<uint32_t>(count);
    }
    if (ok && status.st_size > static_cast<off_t>(written))
        ok = ftruncate(descriptor, written) == 0;
    ok = close(descriptor) == 0 && ok;
    return ok;
}

bool HasUnsafeCharacter(const CoreString& text)
{
    for (uint32_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' || text[i] == '\0')
            return true;
    }
    return false;
}

bool IsValidStoredFileName(const CoreStringView& name)
{
    if (name.empty() || name == CoreStringView(".") || name == CoreStringView(".."))
        return false;
    for (uint32_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == '/' || name[i] == '\0')
            return false;
    }
    return true;
}

// The path without empty components and without a trailing '/'; "/" for the root.
CoreString NormalizeSlashes(const CoreString& path)
{
    CoreString result(kMemString);
    for (const CoreString& part : SplitString(path.data(), path.size(), '/'))
    {
        result.push_back('/');
        result.append(part);
    }
    if (result.empty())
        result = "/";
    return result;
}

bool IsSameOrAncestor(const CoreString& ancestor, const CoreString& path)
{
    if (ancestor == "/")
        return true;
    if (path.size() < ancestor.size() || std::memcmp(path.data(), ancestor.data(), ancestor.size()) != 0)
        return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '/';
}

CoreString RealPathOrEmpty(const CoreString& path)
{
    char resolved[PATH_MAX];
    if (path.empty() || realpath(path.c_str(), resolved) == nullptr)
        return CoreString(kMemString);
    return CoreString(resolved, std::strlen(resolved), kMemString);
}

Mutex& GetEnsureCacheDirectoryMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}
} // namespace

int32_t GetUnixTime() { return static_cast<int32_t>(static_cast<uint32_t>(time(nullptr))); }

CoreString GetCachingRootFolder()
{
    const CoreString userCache = GetUserCacheFolderFromFileSystem();
    if (userCache.empty())
        return CoreString(kMemString);
    return AppendPathName(userCache, CoreString(kCachingRootFolderName));
}

CoreString GetCacheFolderPath(const CoreString& name)
{
    const CoreString root = GetCachingRootFolder();
    if (name.empty() || root.empty())
        return root;
    return AppendPathName(root, name);
}

bool IsPlainCacheFolderName(const CoreString& name)
{
    if (name.empty() || name == "." || name == ".." || name == kCachingTempFolderName || HasUnsafeCharacter(name))
        return false;
    return name.find('/') == CoreString::npos;
}

bool IsSafeRelativeCachePath(const CoreString& relative)
{
    if (relative.empty() || relative[0] == '/' || HasUnsafeCharacter(relative))
        return false;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= relative.size(); ++i)
    {
        if (i == relative.size() || relative[i] == '/')
        {
            const CoreStringView part(relative.data() + start, i - start);
            if (part.empty() || part == CoreStringView(".") || part == CoreStringView(".."))
                return false;
            start = i + 1;
        }
    }
    return true;
}

bool IsAcceptableCacheFolderPath(const CoreString& path, CoreString* reason)
{
    const char* refusal = nullptr;
    if (path.empty())
        refusal = "the path is empty";
    else if (path[0] != '/')
        refusal = "the path is not absolute";
    else if (HasUnsafeCharacter(path))
        refusal = "the path holds a line break";
    else
    {
        for (const CoreString& part : SplitString(path.data(), path.size(), '/'))
        {
            if (part == "." || part == "..")
                refusal = "the path holds '.' or '..' components";
        }
    }
    const CoreString normalized = refusal == nullptr ? NormalizeSlashes(path) : CoreString(kMemString);
    if (refusal == nullptr)
    {
        const CacheEntryType type = GetCacheEntryType(normalized);
        if (type != kCacheEntryMissing && type != kCacheEntryFolder)
            refusal = "the path is a symbolic link or not a folder";
    }
    if (refusal == nullptr)
    {
        const CoreString root = GetCachingRootFolder();
        const char* home = getenv("HOME");
        const CoreString guarded[] = {
            home != nullptr && home[0] == '/' ? CoreString(home) : CoreString(kMemString),
            GetUserCacheFolderFromFileSystem(),
            root,
            root.empty() ? root : AppendPathName(root, CoreString(kCachingTempFolderName)),
        };
        const CoreString realPath = RealPathOrEmpty(normalized);
        for (const CoreString& folder : guarded)
        {
            if (folder.empty())
                continue;
            const CoreString realFolder = RealPathOrEmpty(folder);
            if (IsSameOrAncestor(normalized, NormalizeSlashes(folder)) || (&folder == &guarded[3] && IsSameOrAncestor(NormalizeSlashes(folder), normalized)) ||
                (!realPath.empty() && !realFolder.empty() && IsSameOrAncestor(realPath, realFolder)))
                refusal = "the path is the home, user cache or caching folder, holds one of them or lies in \"Temp\"";
        }
    }
    if (refusal != nullptr && reason != nullptr)
        *reason = refusal;
    return refusal == nullptr;
}

int OpenCacheFileBelow(int folder, const CoreString& relative, bool useOpenat2)
{
    if (!IsSafeRelativeCachePath(relative))
        return -1;
    struct open_how how = {};
    how.flags = static_cast<uint64_t>(kReadInfoFlags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    if (useOpenat2)
    {
        const long opened = syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof(how));
        // Kernels without it, and sandboxes that refuse it, get the walk.
        if (opened >= 0 || (errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG))
            return static_cast<int>(opened);
    }
    const CoreStringSequence parts = SplitString(relative.data(), relative.size(), '/');
    int current = dup(folder);
    for (size_t i = 0; i + 1 < parts.size() && current >= 0; ++i)
    {
        const int child = openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(current);
        current = child;
    }
    if (current < 0 || parts.empty())
    {
        if (current >= 0)
            close(current);
        return -1;
    }
    const int descriptor = openat(current, parts.back().c_str(), kReadInfoFlags);
    close(current);
    return descriptor;
}

bool ReadVersionInfoBelow(const CoreString& base, const CoreString& relative, int32_t* time, CoreStringSequence* names)
{
    if (names != nullptr)
        names->clear();
    if (base.empty() || !IsSafeRelativeCachePath(relative))
        return false;
    const int folder = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    CoreString text(kMemString);
    const bool read = ReadOpenedSmallFile(
        OpenCacheFileBelow(folder, AppendPathName(relative, CoreString(kCacheInfoFileName)), true), text);
    close(folder);
    return read && ParseVersionInfo(text.data(), text.size(), time, names);
}

bool ParseCacheInfo(const char* text, uint32_t length, CacheInfo& info)
{
    const std::vector<CoreStringView> lines = SplitLines(text, length);
    if (lines.empty())
        return false;
    // Line 1 holds the expiration time as the unsigned decimal of its sign-extended value; reading it back
    // as a wrapping 32-bit number gives the signed time again.
    info.hasExpirationTime = true;
    info.expirationTime = StringToInt(lines[0]);
    if (lines.size() == 1)
        return true;
    const int32_t version = StringToInt(lines[1]);
    if (version < 1 || lines.size() < 3)
        return false;
    info.oldestTimestamp = StringToInt(lines[2]);
    info.complete = lines.size() == 3 && version == 1;
    return true;
}

bool ReadCacheInfo(const CoreString& cacheFolder, int32_t* expirationTime, int32_t* oldestTimestamp, CacheInfo* info)
{
    CoreString text(kMemString);
    if (cacheFolder.empty() || !ReadSmallFile(AppendPathName(cacheFolder, CoreString(kCacheInfoFileName)), text))
        return false;
    CacheInfo parsed;
    const bool valid = ParseCacheInfo(text.data(), text.size(), parsed);
    if (parsed.hasExpirationTime && expirationTime != nullptr)
        *expirationTime = parsed.expirationTime;
    if (valid && parsed.complete && oldestTimestamp != nullptr)
        *oldestTimestamp = parsed.oldestTimestamp;
    if (info != nullptr)
        *info = parsed;
    return valid;
}

bool WriteCacheInfoFile(const CoreString& cacheFolder, int32_t expirationTime, int32_t oldestTimestamp)
{
    const CoreString text = Format("%llu\n%d\n%llu\n", static_cast<unsigned long long>(static_cast<int64_t>(expirationTime)), 1,
                                   static_cast<unsigned long long>(static_cast<int64_t>(oldestTimestamp)));
    return WriteSmallFile(AppendPathName(cacheFolder, CoreString(kCacheInfoFileName)), text);
}

bool ParseVersionInfo(const char* text, uint32_t length, int32_t* time, CoreStringSequence* names)
{
    if (names != nullptr)
        names->clear();
    const std::vector<CoreStringView> lines = SplitLines(text, length);
    if (lines.size() < 2 || StringToInt(lines[0]) >= 0)
        return false;
    if (time != nullptr)
        *time = StringToInt(lines[1]);
    if (lines.size() < 3)
        return false;
    if (names == nullptr)
        return true;
    if (lines.size() < 4)
        return false;
    // The count is bounded by the lines present before anything is allocated for it.
    const uint32_t count = static_cast<uint32_t>(StringToInt(lines[2]));
    if (count > lines.size() - 3)
        return false;
    names->reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const CoreStringView& name = lines[3 + i];
        if (!IsValidStoredFileName(name))
        {
            names->clear();
            return false;
        }
        names->emplace_back(name, kMemString);
    }
    return true;
}

bool ReadVersionInfo(const CoreString& versionFolder, int32_t* time, CoreStringSequence* names)
{
    if (names != nullptr)
        names->clear();
    CoreString text(kMemString);
    if (versionFolder.empty() || !ReadSmallFile(AppendPathName(versionFolder, CoreString(kCacheInfoFileName)), text))
        return false;
    return ParseVersionInfo(text.data(), text.size(), time, names);
}

uint32_t WriteVersionInfo(const CoreString& versionFolder, const CoreStringSequence& names, int32_t time)
{
    CoreString text(kMemString);
    text.append(IntToString(-1)).append("\n");
    text.append(IntToString(time)).append("\n");
    text.append(IntToString(static_cast<int32_t>(names.size()))).append("\n");
    for (const CoreString& name : names)
    {
        // A line break would split the name into two entries when read back.
        if (HasUnsafeCharacter(name))
            return 0;
        text.append(name).append("\n");
    }
    if (versionFolder.empty() || !WriteSmallFile(AppendPathName(versionFolder, CoreString(kCacheInfoFileName)), text))
        return 0;
    return text.size();
}

uint32_t WriteVersionInfoNow(const CoreString& versionFolder, const CoreStringSequence& names)
{
    return WriteVersionInfo(versionFolder, names, GetUnixTime());
}

CoreString GetCachedBundleFolderName(const CoreString& name)
{
    const CoreString folder = DeletePathNameExtension(name);
    return IsSafeRelativeCachePath(folder) ? folder : CoreString(kMemString);
}

CoreString GetCachedVersionRelativePath(const CoreString& url, const CoreString& name, const Hash128& hash)
{
    CoreString folder(kMemString);
    if (!name.empty())
        folder = GetCachedBundleFolderName(name);
    else
    {
        CoreString address(url);
        ConvertSeparatorsToSlashes(address);
        const size_t query = address.find('?');
        if (query != CoreString::npos)
            address.resize(query);
        folder = GetCachedBundleFolderName(GetLastPathNameComponent(address.c_str(), address.size()));
    }
    if (folder.empty())
        return folder;
    return AppendPathName(folder, Hash128ToString(hash));
}

CoreString GetLegacyCachedVersionFolder(const CoreString& url, const Hash128& hash)
{
    CoreString text = GetLastPathNameComponent(url.c_str(), url.size());
    const size_t query = text.find('?');
    if (query != CoreString::npos)
        text.resize(query);
    if (hash.IsValid())
        text.append(Hash128ToString(hash));
    return ComputeSha1HexString(text.data(), text.size());
}

bool ParseVersionFolderName(const CoreString& name, Hash128* out)
{
    if (name.size() != 32)
        return false;
    for (uint32_t i = 0; i < 32; ++i)
    {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    if (out != nullptr)
        *out = HexToHash128(name.data(), 32);
    return true;
}

CoreString EnsureCacheDirectory(const CoreString& path)
{
    if (path.empty())
        return CoreString(kMemString);
    if (GetCacheEntryType(path) == kCacheEntryFolder)
        return path;
    Mutex::AutoLock lock(GetEnsureCacheDirectoryMutex());
    CreateDirectoryRecursive(path);
    // A link to a folder is no cache folder.
    if (GetCacheEntryType(path) == kCacheEntryFolder)
        return path;
    return CoreString(kMemString);
}

bool MoveCacheFile(const CoreString& source, const CoreString& destination)
{
    if (GetCacheEntryType(destination) != kCacheEntryMissing)
    {
        ReportLogMessage(Format(kMoveCacheFileDestinationExistsMessage, source.c_str(), destination.c_str()).c_str(), kLogModeError);
        return false;
    }
    // Never replaces something that appeared at the destination meanwhile.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    const int error = errno;
    if (error == EEXIST)
        ReportLogMessage(Format(kMoveCacheFileDestinationExistsMessage, source.c_str(), destination.c_str()).c_str(), kLogModeError);
    else
        ReportLogMessage(Format(kMoveCacheFileErrorMessage, source.c_str(), destination.c_str(), error).c_str(), kLogModeError);
    return false;
}

bool ReplaceCacheFile(const CoreString& source, const CoreString& destination)
{
    if (GetCacheEntryType(destination) == kCacheEntryFolder && DeleteCacheTree(destination, true) != kCacheDeleteDone)
        return false;
    const CoreString parent = DeleteLastPathNameComponent(destination);
    if (!parent.empty() && GetCacheEntryType(parent) != kCacheEntryFolder)
        EnsureCacheDirectory(parent);
    return MoveCacheFile(source, destination);
}
