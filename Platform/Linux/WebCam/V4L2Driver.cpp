#include "Platform/Linux/WebCam/V4L2Driver.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace
{
class SystemV4L2Driver : public V4L2Driver
{
public:
    bool Exists(const char* path) override
    {
        struct stat info;
        return stat(path, &info) == 0;
    }
    int Open(const char* path, int flags) override { return open(path, flags | O_CLOEXEC); }
    int Close(int fd) override { return close(fd); }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        int result;
        do
            result = ioctl(fd, request, argument);
        while (result == -1 && errno == EINTR);
        return result;
    }
    void* Map(size_t length, int fd, off_t offset) override
    {
        return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    }
    int Unmap(void* address, size_t length) override { return munmap(address, length); }
    void WaitWhileBusy() override { usleep(1000); }
};

SystemV4L2Driver s_SystemDriver;
V4L2Driver* s_Driver = nullptr;
} // namespace

V4L2Driver& GetV4L2Driver()
{
    return s_Driver != nullptr ? *s_Driver : s_SystemDriver;
}

void SetV4L2Driver(V4L2Driver* driver)
{
    s_Driver = driver;
}
