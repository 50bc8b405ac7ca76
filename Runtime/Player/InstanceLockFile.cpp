#include "Runtime/Player/InstanceLockFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kInstanceLockFileName = "Lock";
const char* const kInstanceLockOpenErrorMessage = "Error opening %s: %s\n";
const char* const kInstanceLockAcquireErrorMessage = "Error acquiring lock on %s: %s\n";

InstanceLockFile::InstanceLockFile(const CoreString& folder)
    : m_Path(AppendPathName(folder, CoreString(kInstanceLockFileName)))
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
