#include "Runtime/Utilities/AtomicFileWrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool WriteAll(int fd, const uint8_t* bytes, uint32_t size)
{
    while (size != 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        bytes += written;
        size -= static_cast<uint32_t>(written);
    }
    return true;
}
} // namespace

bool WriteBytesToFileAtomic(const void* data, uint32_t size, const CoreString& path, mode_t mode)
{
    if (path.empty() || path[path.size() - 1] == '/')
        return false;
    // The temporary file sits beside the target so the rename stays within one file system.
    CoreString temporary(path);
    temporary += ".tmp-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, mode) == 0;
    ok = ok && WriteAll(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable: flush the folder's entry list.
    const char* slash = std::strrchr(path.c_str(), '/');
    CoreString folder = slash == nullptr ? CoreString(".") : CoreString(path.c_str(), static_cast<size_t>(slash - path.c_str()));
    if (folder.empty())
        folder = "/";
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
