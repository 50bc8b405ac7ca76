// What lies in an asset-bundle cache folder and the free functions that read and write it: the cache
// information file, one folder per cached version (bundle folder / 32 hex digits) with its version
// information file and lock file, the older single-folder name of a version, the measuring of version
// folders, the creation of cache folders and the moves of prepared data into place. Every cache lives in
// one root folder of its own inside the user cache folder, beside the "Temp" area of downloads in progress.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

extern const char* const kCacheInfoFileName;         // "__info"
extern const char* const kCachingRootFolderName;     // "AssetBundles.cache"
extern const char* const kCachingTempFolderName;     // "Temp"
extern const char* const kMoveCacheFileDestinationExistsMessage; // "Unable to move cache file '%s' to '%s': destination exists"
extern const char* const kMoveCacheFileErrorMessage; // "Unable to move cache file '%s' to '%s': error code - %d"

// Information files are a few lines; anything larger is not one.
enum : uint32_t
{
    kMaxCacheInfoFileSize = 1 << 20
};

// Seconds since 1970 from the system clock, cut to 32 bits.
int32_t GetUnixTime();

// The root of every cache: the user cache folder joined with "AssetBundles.cache" (a name the company and
// product naming rules cannot produce, so no game's own cache folder is ever taken for a cache); empty when
// there is no user cache folder.
CoreString GetCachingRootFolder();
// The root joined with name, or the root itself for an empty name.
CoreString GetCacheFolderPath(const CoreString& name);

// Whether name can be one folder name inside the root: not empty, not "." or "..", no '/', newline or NUL,
// and not "Temp".
bool IsPlainCacheFolderName(const CoreString& name);
// Whether path may be a cache folder: absolute, without ".", ".." or empty inner components, not a symbolic
// link, not inside the "Temp" area, and neither "/", $HOME, the user cache folder, the root, the "Temp" area
// nor an ancestor of any of them (symbolic links in the path resolved). The reason for a refusal goes to reason when given.
bool IsAcceptableCacheFolderPath(const CoreString& path, CoreString* reason = nullptr);
// Whether relative is a path that stays below the folder it is joined to: not empty, not absolute, no
// empty, "." or ".." component, no newline or NUL.
bool IsSafeRelativeCachePath(const CoreString& relative);

// The cache information file: expiration time, format version, oldest stamp.
struct CacheInfo
{
    bool hasExpirationTime = false;
    int32_t expirationTime = 0;
    int32_t oldestTimestamp = 0;
    // Three lines and format version 1: only such a file says the whole folder may be deleted once expired.
    bool complete = false;
};
// Parses the text of a cache information file into info; the reader's answer (line 1 alone is valid, a
// format version below 1 or a missing third line is not).
bool ParseCacheInfo(const char* text, uint32_t length, CacheInfo& info);
// Reads "__info" of the cache folder (never through a link). expirationTime and oldestTimestamp may be null.
bool ReadCacheInfo(const CoreString& cacheFolder, int32_t* expirationTime, int32_t* oldestTimestamp,
                   CacheInfo* info = nullptr);
// Writes "__info" of the cache folder with "%llu\n%d\n%llu\n"; false when it could not be written whole.
bool WriteCacheInfoFile(const CoreString& cacheFolder, int32_t expirationTime, int32_t oldestTimestamp);

// Parses the text of a version information file; time and names may be null. Names are bounded by the
// lines present, and a name that is empty, ".", ".." or holds '/' makes the file invalid.
bool ParseVersionInfo(const char* text, uint32_t length, int32_t* time, CoreStringSequence* names);
bool ReadVersionInfo(const CoreString& versionFolder, int32_t* time, CoreStringSequence* names);
// ReadVersionInfo of base joined with relative, where every component of relative must be a real folder (no
// link): versions are only found where the cache's own folders lead.
// Opens the file at relative below folder (a descriptor) for reading without passing any link or leaving
// the folder (relative must pass IsSafeRelativeCachePath): one openat2 where the kernel allows it (useOpenat2), else each folder opened from its parent.
// The descriptor, or -1.
int OpenCacheFileBelow(int folder, const CoreString& relative, bool useOpenat2);
bool ReadVersionInfoBelow(const CoreString& base, const CoreString& relative, int32_t* time, CoreStringSequence* names);
// Writes "__info" of the version folder: -1, the time, the count and the names, one per line. The number of
// bytes written, 0 on failure (a name holding a newline cannot be stored: 0).
uint32_t WriteVersionInfo(const CoreString& versionFolder, const CoreStringSequence& names, int32_t time);
uint32_t WriteVersionInfoNow(const CoreString& versionFolder, const CoreStringSequence& names);

// The bundle folder (the name, else the file name of the URL, without its extension) joined with the hash's
// 32 hexadecimal digits. Empty when the bundle folder is refused by IsSafeRelativeCachePath: nothing is
// cached or found under such a name.
CoreString GetCachedVersionRelativePath(const CoreString& url, const CoreString& name, const Hash128& hash);
// The bundle folder alone (the name without the extension of its last component), or empty when refused.
CoreString GetCachedBundleFolderName(const CoreString& name);
// The 40 hex digits of the SHA-1 of the URL's last component (cut at '?') followed by the hash's digits when
// the hash is not zero.
CoreString GetLegacyCachedVersionFolder(const CoreString& url, const Hash128& hash);
// Whether name is exactly 32 hexadecimal digits (a version folder's name); the parsed hash then goes to out.
bool ParseVersionFolderName(const CoreString& name, Hash128* out);

// The path when a folder exists there or could be created with its parents (serialised process-wide),
// else empty.
CoreString EnsureCacheDirectory(const CoreString& path);
// Moves source to a destination where nothing exists yet; reports and returns false otherwise.
bool MoveCacheFile(const CoreString& source, const CoreString& destination);
// Deletes a folder at the destination (honouring locks), creates the destination's parent folder, then
// MoveCacheFile.
bool ReplaceCacheFile(const CoreString& source, const CoreString& destination);
