// The Video4Linux2 calls of the webcam code behind one seam: the system's device files, or a driver of the
// tests' own (there is no camera on a build machine). Failing calls answer -1 (MAP_FAILED for Map) with
// errno set, as the system calls do.
#pragma once

#include <sys/types.h>

#include <cstddef>

class V4L2Driver
{
public:
    virtual ~V4L2Driver() = default;
    virtual bool Exists(const char* path) = 0;
    virtual int Open(const char* path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void* Map(size_t length, int fd, off_t offset) = 0;
    virtual int Unmap(void* address, size_t length) = 0;
    // The pause between two tries of a busy device.
    virtual void WaitWhileBusy() = 0;
};

// The driver in use: the system's unless one was installed.
V4L2Driver& GetV4L2Driver();
// Installs a driver (null puts the system's back). Not synchronised: done before any webcam is used.
void SetV4L2Driver(V4L2Driver* driver);
