#include "Runtime/Player/InstanceLockFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CityHash.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kInstanceLockFileName = "Lock";
const char* const kInstanceLockOpenErrorMessage = "Error opening %s: %s\n";
const char* const kInstanceLockAcquireErrorMessage = "Error acquiring lock on %s: %s\n";

CoreString GetInstanceLockFileName(const CoreString& dataFolder)
{
    // The folder reached through links or relative parts is the same game.
    char* resolved = realpath(dataFolder.c_str(), nullptr);
    const CoreString path = resolved != nullptr ? CoreString(resolved) : dataFolder;
    std::free(resolved);
    const uint64_t hash = CityHash64(path.c_str(), static_cast<uint32_t>(path.size()));
    char name[32];
    std::snprintf(name, sizeof(name), "%s-%016llx", kInstanceLockFileName, static_cast<unsigned long long>(hash));
    return CoreString(name);
}

InstanceLockFile::InstanceLockFile(const CoreString& folder, const CoreString& fileName)
    : m_Path(AppendPathName(folder, fileName))
{
    // Never truncated (the file carries nothing, but another process may hold it) and never followed
    // through a symbolic link planted in its place; private to the user.
    m_Descriptor = open(m_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_Descriptor < 0)
        ConsolePrintf(kInstanceLockOpenErrorMessage, m_Path.c_str(), std::strerror(errno));
}

InstanceLockFile::~InstanceLockFile()
{
    if (m_Descriptor < 0)
        return;
    flock(m_Descriptor, LOCK_UN);
    close(m_Descriptor);
}

bool InstanceLockFile::IsLockedByOther()
{
    if (m_Descriptor < 0)
        return false;
    if (flock(m_Descriptor, LOCK_EX | LOCK_NB) == 0)
        return false;
    if (errno != EWOULDBLOCK)
        ConsolePrintf(kInstanceLockAcquireErrorMessage, m_Path.c_str(), std::strerror(errno));
    return true;
}
