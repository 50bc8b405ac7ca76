#include "Platform/Linux/WebCam/WebCamTexture.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "Platform/Linux/WebCam/V4L2Driver.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kWebCamQueryErrorFormat = "Error querying %s: %s";
const char* const kWebCamFoundFormat = "Camera %d: %s (%s)";
const char* const kWebCamResolutionErrorFormat = "Unable to set resolution %d x %d for %s";
const char* const kWebCamYUYVUnavailableMessage = "YUYV unavailable - falling back to RGB32";
const char* const kWebCamNoFormatsMessage = "No usable formats available!";
const char* const kWebCamBufferCountFormat = "Got %d buffers instead of expected %d, continuing...";
const char* const kWebCamNoMmapMessage = "Device doesn't support mmapped buffers";
const char* const kWebCamQueryBufferErrorFormat = "Error querying buffer status: %s";
const char* const kWebCamMapErrorFormat = "Error mapping buffer (%lu): %s";
const char* const kWebCamPartialQueueFormat = "Only able to queue %d buffers, continuing...";
const char* const kWebCamNoQueueMessage = "Unable to queue capture buffers!";
const char* const kWebCamStreamErrorFormat = "Error opening video stream: %s";
const char* const kWebCamDequeueErrorFormat = "Error dequeuing image buffer: %s";
const char* const kWebCamUnmapErrorMessage = "Error releasing mapped webcam buffers";
const char* const kWebCamBadBufferIndexFormat = "Webcam driver returned buffer %u of %u mapped";
const char* const kNoCameraAvailableName = "no camera available.";

namespace
{
const int kWantedBuffers = 8;
const int kMaxSetFormatTries = 1000;
// Device numbers beyond this are not looked at, whatever the file system claims.
const int kMaxVideoDevices = 256;

void ReportError(const CoreString& message)
{
    ErrorString(message.c_str());
}

void ReportWarning(const CoreString& message)
{
    WarningString(message.c_str());
}

// The card name up to its terminating zero, never past the field.
CoreString CardName(const v4l2_capability& capability)
{
    const char* card = reinterpret_cast<const char*>(capability.card);
    return CoreString(card, strnlen(card, sizeof(capability.card)));
}

v4l2_buffer MakeBuffer(uint32_t index)
{
    v4l2_buffer buffer;
    std::memset(&buffer, 0, sizeof(buffer));
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    return buffer;
}

bool GetFormat(int fd, v4l2_format& format)
{
    std::memset(&format, 0, sizeof(format));
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return GetV4L2Driver().Ioctl(fd, VIDIOC_G_FMT, &format) == 0;
}
} // namespace

WebCamDeviceMap& GetWebCamDeviceMap()
{
    static WebCamDeviceMap* s_Map = new WebCamDeviceMap();
    return *s_Map;
}

void EnumerateWebCamDevices()
{
    V4L2Driver& driver = GetV4L2Driver();
    for (int i = 0; i < kMaxVideoDevices; ++i)
    {
        const CoreString path = Format("/dev/video%d", i);
        if (!driver.Exists(path.c_str()))
            break;
        // Descriptor 0 is a descriptor like any other.
        const int fd = driver.Open(path.c_str(), O_RDWR);
        if (fd < 0)
            continue;
        v4l2_capability capability;
        std::memset(&capability, 0, sizeof(capability));
        if (driver.Ioctl(fd, VIDIOC_QUERYCAP, &capability) != 0)
        {
            ReportWarning(Format(kWebCamQueryErrorFormat, path.c_str(), std::strerror(errno)));
            driver.Close(fd);
            continue;
        }
        driver.Close(fd);
        const uint32_t wanted = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        if ((capability.capabilities & wanted) != wanted)
            continue;
        const CoreString card = CardName(capability);
        const CoreString found = Format(kWebCamFoundFormat, i, card.c_str(), path.c_str());
        LogString(found.c_str());
        GetWebCamDeviceMap()[path] = card;
    }
}

void GetWebCamDevices(std::vector<WebCamDevice>& out, bool refresh)
{
    if (refresh || GetWebCamDeviceMap().empty())
        EnumerateWebCamDevices();
    out.clear();
    for (const auto& entry : GetWebCamDeviceMap())
    {
        WebCamDevice device;
        device.name = entry.second;
        int counter = 0;
        for (;;)
        {
            bool taken = false;
            for (const WebCamDevice& listed : out)
                taken = taken || listed.name == device.name;
            if (!taken)
                break;
            device.name.append(Format(" %d", ++counter));
        }
        out.push_back(device);
    }
}

CoreString GetDefaultWebCamDeviceName()
{
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices, false);
    return devices.empty() ? CoreString(kNoCameraAvailableName) : devices[0].name;
}

WebCamDeviceHandle::~WebCamDeviceHandle()
{
    if (fd >= 0)
        GetV4L2Driver().Close(fd);
}

bool SetCaptureFormat(int fd, v4l2_pix_format& pix)
{
    V4L2Driver& driver = GetV4L2Driver();
    v4l2_format format;
    std::memset(&format, 0, sizeof(format));
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix = pix;
    if (driver.Ioctl(fd, VIDIOC_TRY_FMT, &format) != 0)
        return false;
    format.fmt.pix = pix;
    for (int attempt = 0; attempt < kMaxSetFormatTries; ++attempt)
    {
        if (driver.Ioctl(fd, VIDIOC_S_FMT, &format) == 0)
        {
            // The driver may have adjusted size, format and row length: what it answers is what it delivers.
            pix = format.fmt.pix;
            return true;
        }
        if (errno != EBUSY)
            return false;
        driver.WaitWhileBusy();
    }
    return false;
}

WebCamTexture::~WebCamTexture()
{
    // The mappings go with the texture (they would outlive it otherwise), after the stream stops.
    if (m_Device != nullptr && m_Device->fd >= 0 && !m_MappedBuffers.empty())
    {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        GetV4L2Driver().Ioctl(m_Device->fd, VIDIOC_STREAMOFF, &type);
    }
    ReleaseBuffers();
    TOLVO_DELETE(m_Device, kMemWebCam);
}

bool WebCamTexture::AllocateForFormat(const v4l2_pix_format& pix, uint32_t bytesPerPixel)
{
    if (!AllocateFrameBuffer(int(std::min<uint32_t>(pix.width, kMaxVideoTextureSize + 1)),
                             int(std::min<uint32_t>(pix.height, kMaxVideoTextureSize + 1))))
        return false;
    const uint32_t row = uint32_t(GetDataWidth()) * bytesPerPixel;
    m_Device->pixelFormat = pix.pixelformat;
    m_Device->frameBytes = row * uint32_t(GetDataHeight());
    m_Device->bytesPerLine = pix.bytesperline > row ? pix.bytesperline : row;
    return true;
}

void WebCamTexture::OpenCaptureDevice()
{
    V4L2Driver& driver = GetV4L2Driver();
    m_CaptureReady = false;
    m_LastSequence = 0;
    if (m_DeviceName.empty())
        m_DeviceName = GetDefaultWebCamDeviceName();
    CoreString path;
    bool found = false;
    for (const auto& entry : GetWebCamDeviceMap())
    {
        if (entry.second == m_DeviceName)
        {
            path = entry.first;
            found = true;
            break;
        }
    }
    if (!found || path.empty())
        return;

    ReleaseBuffers();
    TOLVO_DELETE(m_Device, kMemWebCam);
    m_Device = TOLVO_NEW(WebCamDeviceHandle, kMemWebCam)();
    m_Device->fd = driver.Open(path.c_str(), O_RDWR | O_NONBLOCK);
    const int fd = m_Device->fd;
    if (fd < 0)
        return;

    if (m_RequestedFPS > 0.0f)
    {
        v4l2_streamparm parameters;
        std::memset(&parameters, 0, sizeof(parameters));
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (driver.Ioctl(fd, VIDIOC_G_PARM, &parameters) == 0)
        {
            // Truncated like the rate the scripts asked for (29.97 asks for 1/29), kept within what the field holds.
            const float rate = std::floor(std::min(m_RequestedFPS, 4294967295.0f));
            parameters.parm.capture.timeperframe.numerator = 1;
            parameters.parm.capture.timeperframe.denominator = rate >= 1.0f ? uint32_t(rate) : 1;
            driver.Ioctl(fd, VIDIOC_S_PARM, &parameters);
        }
    }

    v4l2_format format;
    bool sized = GetFormat(fd, format);
    if (sized)
    {
        if (m_RequestedWidth != 0 && m_RequestedHeight != 0)
        {
            format.fmt.pix.width = uint32_t(m_RequestedWidth);
            format.fmt.pix.height = uint32_t(m_RequestedHeight);
        }
        else
        {
            m_RequestedWidth = int32_t(std::min<uint32_t>(format.fmt.pix.width, INT32_MAX));
            m_RequestedHeight = int32_t(std::min<uint32_t>(format.fmt.pix.height, INT32_MAX));
        }
        sized = SetCaptureFormat(fd, format.fmt.pix);
    }

    bool formatSet = false;
    if (sized)
    {
        if (GetFormat(fd, format))
        {
            format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
            formatSet = SetCaptureFormat(fd, format.fmt.pix) && format.fmt.pix.pixelformat == V4L2_PIX_FMT_YUYV;
        }
        if (formatSet)
        {
            sized = AllocateForFormat(format.fmt.pix, 2);
        }
        else
        {
            WarningString(kWebCamYUYVUnavailableMessage);
            if (GetFormat(fd, format))
            {
                format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB32;
                formatSet = SetCaptureFormat(fd, format.fmt.pix) && format.fmt.pix.pixelformat == V4L2_PIX_FMT_RGB32;
            }
            if (!formatSet)
            {
                ErrorString(kWebCamNoFormatsMessage);
                return;
            }
            sized = AllocateForFormat(format.fmt.pix, 4);
        }
    }
    if (!sized)
    {
        ReportError(Format(kWebCamResolutionErrorFormat, m_RequestedWidth, m_RequestedHeight, m_DeviceName.c_str()));
        CloseDevice();
        return;
    }

    v4l2_requestbuffers request;
    std::memset(&request, 0, sizeof(request));
    request.count = kWantedBuffers;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (driver.Ioctl(fd, VIDIOC_REQBUFS, &request) != 0)
    {
        ErrorString(kWebCamNoMmapMessage);
        return;
    }
    if (request.count != uint32_t(kWantedBuffers))
        ReportWarning(
            Format(kWebCamBufferCountFormat, int(std::min<uint32_t>(request.count, INT32_MAX)), kWantedBuffers));
    m_CaptureReady = true;
}

void WebCamTexture::Play()
{
    V4L2Driver& driver = GetV4L2Driver();
    if (!m_CaptureReady)
    {
        OpenCaptureDevice();
        if (!m_CaptureReady)
            return;
    }
    const int fd = m_Device->fd;
    if (m_MappedBuffers.empty())
    {
        for (uint32_t i = 0; i < uint32_t(kWantedBuffers); ++i)
        {
            v4l2_buffer buffer = MakeBuffer(i);
            if (driver.Ioctl(fd, VIDIOC_QUERYBUF, &buffer) != 0)
            {
                ReportError(Format(kWebCamQueryBufferErrorFormat, std::strerror(errno)));
                break;
            }
            // Mapped at the length the driver gives for this buffer, whatever the format promised.
            const size_t length = buffer.length;
            void* address = length > 0 ? driver.Map(length, fd, off_t(buffer.m.offset)) : MAP_FAILED;
            if (address == MAP_FAILED)
            {
                const int error = length > 0 ? errno : EINVAL;
                ReportError(Format(kWebCamMapErrorFormat, (unsigned long)length, std::strerror(error)));
                break;
            }
            v4l2_buffer queued = MakeBuffer(i);
            if (driver.Ioctl(fd, VIDIOC_QBUF, &queued) != 0)
            {
                driver.Unmap(address, length);
                break;
            }
            m_MappedBuffers.push_back(address);
            m_MappedLengths.push_back(length);
        }
        if (m_MappedBuffers.empty())
        {
            ErrorString(kWebCamNoQueueMessage);
            return;
        }
        if (m_MappedBuffers.size() < size_t(kWantedBuffers))
            ReportWarning(Format(kWebCamPartialQueueFormat, int(m_MappedBuffers.size())));
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (driver.Ioctl(fd, VIDIOC_STREAMON, &type) == 0)
        m_IsPlaying = true;
    else
        ReportError(Format(kWebCamStreamErrorFormat, std::strerror(errno)));
}

void WebCamTexture::Pause()
{
    m_IsPlaying = false;
}

void WebCamTexture::WriteFrame(uint32_t index)
{
    const uint8_t* source = static_cast<const uint8_t*>(m_MappedBuffers[index]);
    const size_t length = m_MappedLengths[index];
    if (m_Device->pixelFormat == V4L2_PIX_FMT_YUYV)
    {
        ConvertYUYVFrame(source, m_Device->bytesPerLine, length);
        return;
    }
    // 32-bit RGB is copied as it comes, rows in their order, never more than the buffer holds.
    uint8_t* target = GetFrameBuffer();
    const size_t row = size_t(GetDataWidth()) * 4;
    const size_t stride = m_Device->bytesPerLine;
    const size_t rows = size_t(GetDataHeight());
    if (target == nullptr || rows == 0 || length < stride * (rows - 1) + row)
        return;
    if (stride == row)
    {
        std::memcpy(target, source, row * rows);
        return;
    }
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(target + y * row, source + y * stride, row);
}

void WebCamTexture::UpdateFrame()
{
    if (!m_CaptureReady || m_Device == nullptr)
        return;
    V4L2Driver& driver = GetV4L2Driver();
    v4l2_buffer buffer = MakeBuffer(0);
    if (driver.Ioctl(m_Device->fd, VIDIOC_DQBUF, &buffer) != 0)
    {
        if (errno != EAGAIN)
            ReportError(Format(kWebCamDequeueErrorFormat, std::strerror(errno)));
        return;
    }
    // An index the driver should not have handed out names no buffer of ours: nothing to read or queue again.
    if (buffer.index >= m_MappedBuffers.size())
    {
        ReportError(Format(kWebCamBadBufferIndexFormat, buffer.index, uint32_t(m_MappedBuffers.size())));
        return;
    }
    bool written = false;
    if (buffer.sequence >= m_LastSequence)
    {
        m_LastSequence = buffer.sequence;
        WriteFrame(buffer.index);
        written = true;
    }
    // Every buffer taken goes back to the driver, a stale one too, so the capture queue never runs dry.
    v4l2_buffer queued = MakeBuffer(buffer.index);
    driver.Ioctl(m_Device->fd, VIDIOC_QBUF, &queued);
    if (written)
        UploadFrame();
}

void WebCamTexture::ReleaseBuffers()
{
    V4L2Driver& driver = GetV4L2Driver();
    for (size_t i = 0; i < m_MappedBuffers.size(); ++i)
    {
        if (driver.Unmap(m_MappedBuffers[i], m_MappedLengths[i]) != 0)
            ErrorString(kWebCamUnmapErrorMessage);
    }
    m_MappedBuffers.clear();
    m_MappedLengths.clear();
}

void WebCamTexture::CloseDevice()
{
    if (m_Device != nullptr && m_Device->fd >= 0)
    {
        GetV4L2Driver().Close(m_Device->fd);
        m_Device->fd = -1;
    }
}

void WebCamTexture::Stop()
{
    if (m_Device != nullptr)
    {
        // The stream stops before its buffers go away.
        if (m_Device->fd >= 0)
        {
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            GetV4L2Driver().Ioctl(m_Device->fd, VIDIOC_STREAMOFF, &type);
        }
        ReleaseBuffers();
        CloseDevice();
        m_CaptureReady = false;
        m_LastSequence = 0;
        FreeFrameBuffer();
    }
    m_IsPlaying = false;
}
