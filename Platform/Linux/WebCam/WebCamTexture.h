// The Linux side of WebCamTexture: discovery of Video4Linux2 capture devices (/dev/video0, /dev/video1, ...)
// and capture from one of them into the texture's frame buffer through eight memory-mapped kernel buffers.
// Everything runs on the main thread; the device is opened non-blocking so the per-frame poll never waits.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <map>
#include <vector>

#include "Modules/Video/BaseVideoTexture.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kWebCamQueryErrorFormat;         // "Error querying %s: %s"
extern const char* const kWebCamFoundFormat;              // "Camera %d: %s (%s)"
extern const char* const kWebCamResolutionErrorFormat;    // "Unable to set resolution %d x %d for %s"
extern const char* const kWebCamYUYVUnavailableMessage;   // "YUYV unavailable - falling back to RGB32"
extern const char* const kWebCamNoFormatsMessage;         // "No usable formats available!"
extern const char* const kWebCamBufferCountFormat;        // "Got %d buffers instead of expected %d, continuing..."
extern const char* const kWebCamNoMmapMessage;            // "Device doesn't support mmapped buffers"
extern const char* const kWebCamQueryBufferErrorFormat;   // "Error querying buffer status: %s"
extern const char* const kWebCamMapErrorFormat;           // "Error mapping buffer (%lu): %s"
extern const char* const kWebCamPartialQueueFormat;       // "Only able to queue %d buffers, continuing..."
extern const char* const kWebCamNoQueueMessage;           // "Unable to queue capture buffers!"
extern const char* const kWebCamStreamErrorFormat;        // "Error opening video stream: %s"
extern const char* const kWebCamDequeueErrorFormat;       // "Error dequeuing image buffer: %s"
extern const char* const kWebCamUnmapErrorMessage;        // "Error releasing mapped webcam buffers"
extern const char* const kWebCamBadBufferIndexFormat;     // "Webcam driver returned buffer %u of %u mapped"

// Device path to card name, in byte-wise order of the paths; entries are added or overwritten, never removed.
typedef std::map<CoreString, CoreString, CoreStringLessFunctor> WebCamDeviceMap;
WebCamDeviceMap& GetWebCamDeviceMap();

// One device as the scripting layer lists it.
struct WebCamDevice
{
    CoreString name;
    int32_t flags = 1;
};

// Fills the device map from /dev/video0, /dev/video1, ... up to the first path that does not exist.
void EnumerateWebCamDevices();
// The devices in map order, names made unique with " %d" suffixes (three "Cam" give Cam, Cam 1, Cam 1 2).
// Enumerates first when refresh is set or the map is empty.
void GetWebCamDevices(std::vector<WebCamDevice>& out, bool refresh);

extern const char* const kNoCameraAvailableName; // "no camera available."
// The name a texture without one uses: the first listed device's (not enumerated again when the list is
// known), or "no camera available.".
CoreString GetDefaultWebCamDeviceName();

// The open device of one texture; closes it when destroyed.
struct WebCamDeviceHandle
{
    virtual ~WebCamDeviceHandle();
    int fd = -1;
    uint32_t pixelFormat = V4L2_PIX_FMT_YUYV;
    uint32_t frameBytes = 0;
    // What the driver negotiated: the bytes between two rows of a frame.
    uint32_t bytesPerLine = 0;
};

// Tries the format (VIDIOC_TRY_FMT) and sets it (VIDIOC_S_FMT, retried while the device is busy, at most 1000
// times); on success pix holds what the driver set.
bool SetCaptureFormat(int fd, v4l2_pix_format& pix);

class WebCamTexture : public BaseVideoTexture
{
public:
    WebCamTexture() = default;
    ~WebCamTexture() override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void UpdateFrame() override;
    bool IsCaptureReady() const { return m_CaptureReady; }

    // Without a device name, the default device's name is taken first.
    // Opens the device named by deviceName, negotiates rate, size and format and requests the buffers; sets
    // captureReady on success.
    void OpenCaptureDevice();

    int32_t m_RequestedWidth = 0;
    int32_t m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    CoreString m_DeviceName;

    const WebCamDeviceHandle* GetDevice() const { return m_Device; }
    size_t GetMappedBufferCount() const { return m_MappedBuffers.size(); }

private:
    bool AllocateForFormat(const v4l2_pix_format& pix, uint32_t bytesPerPixel);
    void CloseDevice();
    void ReleaseBuffers();
    void WriteFrame(uint32_t index);

    bool m_CaptureReady = false;
    WebCamDeviceHandle* m_Device = nullptr;
    std::vector<void*> m_MappedBuffers;
    std::vector<size_t> m_MappedLengths; // each buffer's length as the driver reported it
    uint32_t m_LastSequence = 0;
};
