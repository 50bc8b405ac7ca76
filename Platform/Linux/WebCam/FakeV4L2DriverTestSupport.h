// Test support: a Video4Linux2 driver in memory, for the webcam tests and benchmark. Each device path holds
// a fake camera whose answers (capabilities, formats, buffer counts and lengths, failures) a test sets, and
// whose frames it delivers into the mapped buffers by hand.
#pragma once

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/Linux/WebCam/V4L2Driver.h"

struct FakeCamera
{
    std::string card = "Fake Cam";
    uint32_t capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    int queryCapError = 0;
    // The current format, and what the driver accepts.
    uint32_t width = 640;
    uint32_t height = 480;
    uint32_t pixelFormat = V4L2_PIX_FMT_YUYV;
    uint32_t maxWidth = 1920;  // larger requests are clamped, as drivers do
    uint32_t maxHeight = 1080;
    uint32_t linepadding = 0;  // bytes added to every row
    bool acceptsYUYV = true;
    bool acceptsRGB32 = true;
    // A camera refusing YUYV streams something else of its own (set pixelFormat to it, say MJPEG).
    int setFormatError = 0;   // VIDIOC_S_FMT fails with this (after the busy answers)
    int busyAnswers = 0;      // VIDIOC_S_FMT answers EBUSY this many times first
    int requestBuffersError = 0;
    uint32_t grantedBuffers = 8;
    int64_t bufferLength = -1; // VIDIOC_QUERYBUF's length; -1: the format's image size
    int streamOnError = 0;
    int dequeueError = 0;      // answered instead of EAGAIN when nothing is delivered
    v4l2_fract timePerFrame = {1, 30};

    // State while streaming.
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<bool> queued;
    bool streaming = false;
    struct Delivery
    {
        uint32_t index;
        uint32_t sequence;
    };
    std::deque<Delivery> deliveries;
    int requeued = 0;
    int queueCalls = 0;

    uint32_t BytesPerPixel() const { return pixelFormat == V4L2_PIX_FMT_YUYV ? 2 : 4; }
    uint32_t BytesPerLine() const { return width * BytesPerPixel() + linepadding; }
    uint32_t ImageSize() const { return BytesPerLine() * height; }
    void Deliver(uint32_t index, uint32_t sequence) { deliveries.push_back({index, sequence}); }
};

class FakeV4L2Driver : public V4L2Driver
{
public:
    bool Exists(const char* path) override { return m_Devices.count(path) != 0; }
    int Open(const char* path, int) override
    {
        ++opens;
        if (m_Devices.count(path) == 0 || openError != 0)
        {
            errno = openError != 0 ? openError : ENOENT;
            return -1;
        }
        // Descriptors start at 0, which is as valid as any other.
        const int fd = m_NextFd++;
        m_Open[fd] = path;
        return fd;
    }
    int Close(int fd) override
    {
        ++closes;
        return m_Open.erase(fd) == 1 ? 0 : (errno = EBADF, -1);
    }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        FakeCamera* camera = CameraOf(fd);
        if (camera == nullptr)
            return Fail(EBADF);
        switch (request)
        {
        case VIDIOC_QUERYCAP:
        {
            if (camera->queryCapError != 0)
                return Fail(camera->queryCapError);
            v4l2_capability& capability = *static_cast<v4l2_capability*>(argument);
            std::memset(&capability, 0, sizeof(capability));
            std::strncpy(reinterpret_cast<char*>(capability.card), camera->card.c_str(), sizeof(capability.card));
            capability.capabilities = camera->capabilities;
            return 0;
        }
        case VIDIOC_G_PARM:
        {
            v4l2_streamparm& parameters = *static_cast<v4l2_streamparm*>(argument);
            parameters.parm.capture.timeperframe = camera->timePerFrame;
            parameters.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
            return 0;
        }
        case VIDIOC_S_PARM:
            camera->timePerFrame = static_cast<v4l2_streamparm*>(argument)->parm.capture.timeperframe;
            return 0;
        case VIDIOC_G_FMT:
        {
            v4l2_format& format = *static_cast<v4l2_format*>(argument);
            format.fmt.pix.width = camera->width;
            format.fmt.pix.height = camera->height;
            format.fmt.pix.pixelformat = camera->pixelFormat;
            format.fmt.pix.bytesperline = camera->BytesPerLine();
            format.fmt.pix.sizeimage = camera->ImageSize();
            return 0;
        }
        case VIDIOC_TRY_FMT:
        case VIDIOC_S_FMT:
        {
            v4l2_pix_format& pix = static_cast<v4l2_format*>(argument)->fmt.pix;
            // The camera's own current format is always accepted; YUYV and RGB32 as the test says.
            const bool accepted = pix.pixelformat == camera->pixelFormat ||
                                  (pix.pixelformat == V4L2_PIX_FMT_YUYV && camera->acceptsYUYV) ||
                                  (pix.pixelformat == V4L2_PIX_FMT_RGB32 && camera->acceptsRGB32);
            if (!accepted)
                return Fail(EINVAL);
            if (request == VIDIOC_TRY_FMT)
                return 0;
            if (camera->busyAnswers > 0)
            {
                --camera->busyAnswers;
                return Fail(EBUSY);
            }
            if (camera->setFormatError != 0)
                return Fail(camera->setFormatError);
            camera->width = std::min(std::max<uint32_t>(pix.width, 1), camera->maxWidth);
            camera->height = std::min(std::max<uint32_t>(pix.height, 1), camera->maxHeight);
            camera->pixelFormat = pix.pixelformat;
            pix.width = camera->width;
            pix.height = camera->height;
            pix.bytesperline = camera->BytesPerLine();
            pix.sizeimage = camera->ImageSize();
            return 0;
        }
        case VIDIOC_REQBUFS:
        {
            if (camera->requestBuffersError != 0)
                return Fail(camera->requestBuffersError);
            v4l2_requestbuffers& request = *static_cast<v4l2_requestbuffers*>(argument);
            request.count = camera->grantedBuffers;
            const size_t length = camera->bufferLength >= 0 ? size_t(camera->bufferLength) : camera->ImageSize();
            camera->buffers.assign(camera->grantedBuffers, std::vector<uint8_t>(length));
            camera->queued.assign(camera->grantedBuffers, false);
            return 0;
        }
        case VIDIOC_QUERYBUF:
        {
            v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(argument);
            if (buffer.index >= camera->buffers.size())
                return Fail(EINVAL);
            buffer.length = uint32_t(camera->buffers[buffer.index].size());
            buffer.m.offset = buffer.index * kOffsetStep;
            return 0;
        }
        case VIDIOC_QBUF:
        {
            ++camera->queueCalls;
            const v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(argument);
            if (buffer.index >= camera->queued.size() || camera->queued[buffer.index])
                return Fail(EINVAL);
            camera->queued[buffer.index] = true;
            if (camera->streaming)
                ++camera->requeued;
            return 0;
        }
        case VIDIOC_DQBUF:
        {
            v4l2_buffer& buffer = *static_cast<v4l2_buffer*>(argument);
            if (camera->deliveries.empty())
                return Fail(camera->dequeueError != 0 ? camera->dequeueError : EAGAIN);
            const FakeCamera::Delivery delivery = camera->deliveries.front();
            camera->deliveries.pop_front();
            buffer.index = delivery.index;
            buffer.sequence = delivery.sequence;
            if (delivery.index < camera->queued.size())
            {
                camera->queued[delivery.index] = false;
                buffer.bytesused = uint32_t(camera->buffers[delivery.index].size());
            }
            return 0;
        }
        case VIDIOC_STREAMON:
            if (camera->streamOnError != 0)
                return Fail(camera->streamOnError);
            camera->streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            camera->streaming = false;
            return 0;
        default:
            return Fail(ENOTTY);
        }
    }
    void* Map(size_t length, int fd, off_t offset) override
    {
        FakeCamera* camera = CameraOf(fd);
        const size_t index = size_t(offset) / kOffsetStep;
        if (camera == nullptr || mapError != 0 || index >= camera->buffers.size() ||
            length > camera->buffers[index].size())
        {
            errno = mapError != 0 ? mapError : EINVAL;
            return MAP_FAILED;
        }
        ++mapped;
        return camera->buffers[index].data();
    }
    int Unmap(void*, size_t) override
    {
        ++unmapped;
        return unmapError != 0 ? (errno = unmapError, -1) : 0;
    }
    void WaitWhileBusy() override { ++busyWaits; }

    FakeCamera& Add(int number)
    {
        return m_Devices["/dev/video" + std::to_string(number)];
    }
    FakeCamera& Camera(int number) { return m_Devices.at("/dev/video" + std::to_string(number)); }
    size_t OpenCount() const { return m_Open.size(); }

    int openError = 0;
    int mapError = 0;
    int unmapError = 0;
    int opens = 0;
    int closes = 0;
    int mapped = 0;
    int unmapped = 0;
    int busyWaits = 0;

private:
    static const uint32_t kOffsetStep = 0x100000;
    static int Fail(int error)
    {
        errno = error;
        return -1;
    }
    FakeCamera* CameraOf(int fd)
    {
        const auto open = m_Open.find(fd);
        return open == m_Open.end() ? nullptr : &m_Devices[open->second];
    }
    std::map<std::string, FakeCamera> m_Devices;
    std::map<int, std::string> m_Open;
    int m_NextFd = 0;
};
