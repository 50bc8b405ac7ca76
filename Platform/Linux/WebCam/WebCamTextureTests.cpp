#include "Platform/Linux/WebCam/WebCamTexture.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Linux/WebCam/FakeV4L2DriverTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class WebCamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetWebCamDeviceMap().clear();
        SetV4L2Driver(&m_Driver);
    }
    void TearDown() override
    {
        SetV4L2Driver(nullptr);
        GetWebCamDeviceMap().clear();
    }

    // One camera as /dev/video0, listed, and a texture asking for it.
    FakeCamera& AddCamera(int number = 0, const char* card = "Cam")
    {
        FakeCamera& camera = m_Driver.Add(number);
        camera.card = card;
        return camera;
    }
    std::vector<std::string> DeviceNames(bool refresh)
    {
        std::vector<WebCamDevice> devices;
        GetWebCamDevices(devices, refresh);
        std::vector<std::string> names;
        for (const WebCamDevice& device : devices)
        {
            EXPECT_EQ(1, device.flags);
            names.push_back(device.name.c_str());
        }
        return names;
    }
    void Start(WebCamTexture& texture, const char* name = "Cam")
    {
        EnumerateWebCamDevices();
        texture.m_DeviceName = name;
        texture.Play();
    }

    FakeV4L2Driver m_Driver;
    LogTestCapture m_Log;
};

TEST_F(WebCamTest, DiscoveryListsStreamingCaptureDevices)
{
    AddCamera(0, "Cam");
    AddCamera(1, "Radio").capabilities = V4L2_CAP_VIDEO_CAPTURE; // no streaming
    AddCamera(2, "Cam");
    AddCamera(3, "Broken").queryCapError = EIO;
    AddCamera(4, "Cam");
    AddCamera(6, "Unreached"); // /dev/video5 is missing: discovery stops there

    EXPECT_EQ((std::vector<std::string>{"Cam", "Cam 1", "Cam 1 2"}), DeviceNames(false));
    const WebCamDeviceMap& map = GetWebCamDeviceMap();
    ASSERT_EQ(3u, map.size());
    EXPECT_EQ(1u, map.count(CoreString("/dev/video0"))); // opened as descriptor 0
    EXPECT_EQ(0u, map.count(CoreString("/dev/video6")));
    EXPECT_EQ(0u, m_Driver.OpenCount());
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeLog, "Camera 0: Cam (/dev/video0)"));
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeLog, "Camera 4: Cam (/dev/video4)"));
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeWarning, "Error querying /dev/video3: Input/output error"));

    // Without refresh the map is reused; with it the devices are asked again and entries overwritten.
    const int opens = m_Driver.opens;
    DeviceNames(false);
    EXPECT_EQ(opens, m_Driver.opens);
    m_Driver.Camera(2).card = "Other";
    EXPECT_EQ((std::vector<std::string>{"Cam", "Other", "Cam 1"}), DeviceNames(true));

    // A suffixed name names no device: the texture stays idle, silently.
    m_Log.Clear();
    WebCamTexture texture;
    texture.m_DeviceName = "Cam 1";
    texture.Play();
    EXPECT_FALSE(texture.IsCaptureReady());
    EXPECT_FALSE(texture.IsPlaying());
    EXPECT_EQ("", m_Log.Text());
}

TEST_F(WebCamTest, CapturesYUYVFramesBottomUp)
{
    FakeCamera& camera = AddCamera();
    camera.width = 4;
    camera.height = 2;
    WebCamTexture texture;
    texture.m_RequestedHeight = 480; // with a width of 0 the device's own size is asked
    Start(texture);
    ASSERT_TRUE(texture.IsCaptureReady());
    ASSERT_TRUE(texture.IsPlaying());
    EXPECT_EQ(4, texture.m_RequestedWidth);
    EXPECT_EQ(2, texture.m_RequestedHeight);
    EXPECT_EQ(8u, texture.GetMappedBufferCount());
    EXPECT_TRUE(camera.streaming);
    EXPECT_EQ(V4L2_PIX_FMT_YUYV, texture.GetDevice()->pixelFormat);
    EXPECT_EQ(4u * 2 * 2, texture.GetDevice()->frameBytes);

    // No frame yet: nothing happens, nothing is reported.
    BaseVideoTexture::UpdateAllFrames();
    EXPECT_FALSE(texture.DidUpdateThisFrame());

    // First row white, second row black.
    const uint8_t frame[] = {235, 128, 235, 128, 235, 128, 235, 128, 16, 128, 16, 128, 16, 128, 16, 128};
    std::memcpy(camera.buffers[3].data(), frame, sizeof(frame));
    camera.Deliver(3, 1);
    BaseVideoTexture::UpdateAllFrames();
    EXPECT_TRUE(texture.DidUpdateThisFrame());
    EXPECT_EQ(1u, texture.GetUploadedFrameCount());
    const uint8_t* pixels = texture.GetFrameBuffer();
    EXPECT_EQ(0, pixels[1]);          // the buffer's first row holds the source's last (black) row
    EXPECT_EQ(255, pixels[4 * 4 + 1]); // and its second row the white one
    EXPECT_TRUE(camera.queued[3]);     // given back at once
    EXPECT_TRUE(m_Log.EntriesOfType(kLogTypeError).empty());
    EXPECT_TRUE(m_Log.EntriesOfType(kLogTypeWarning).empty());
}

TEST_F(WebCamTest, FallsBackToRGB32CopiedUnchanged)
{
    FakeCamera& camera = AddCamera();
    camera.pixelFormat = V4L2_PIX_FMT_MJPEG;
    camera.acceptsYUYV = false;
    camera.width = 2;
    camera.height = 2;
    WebCamTexture texture;
    Start(texture);
    ASSERT_TRUE(texture.IsPlaying());
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeWarning, "YUYV unavailable - falling back to RGB32"));
    EXPECT_EQ(V4L2_PIX_FMT_RGB32, texture.GetDevice()->pixelFormat);
    EXPECT_EQ(2u * 2 * 4, texture.GetDevice()->frameBytes);
    for (size_t i = 0; i < 16; ++i)
        camera.buffers[0][i] = uint8_t(i);
    camera.Deliver(0, 0);
    texture.UpdateFrame();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(i, texture.GetFrameBuffer()[i]) << i; // no row reversal
}

TEST_F(WebCamTest, FewerBuffersGranted)
{
    AddCamera().grantedBuffers = 4;
    WebCamTexture texture;
    Start(texture);
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_EQ(4u, texture.GetMappedBufferCount());
    EXPECT_EQ((std::vector<std::string>{"Camera 0: Cam (/dev/video0)",
                                        "Got 4 buffers instead of expected 8, continuing...",
                                        "Error querying buffer status: Invalid argument",
                                        "Only able to queue 4 buffers, continuing..."}),
              m_Log.Messages());
}

TEST_F(WebCamTest, DriverAnswersAreCheckedBeforeUse)
{
    FakeCamera& camera = AddCamera();
    camera.grantedBuffers = 4;
    WebCamTexture texture;
    Start(texture);
    ASSERT_TRUE(texture.IsPlaying());
    m_Log.Clear();

    // An index beyond the mapped buffers is neither read nor queued.
    const int queued = camera.queueCalls;
    camera.Deliver(6, 1);
    camera.Deliver(0xFFFFFFFFu, 2);
    texture.UpdateFrame();
    texture.UpdateFrame();
    EXPECT_EQ(queued, camera.queueCalls);
    EXPECT_EQ(0u, texture.GetUploadedFrameCount());
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeError, "Webcam driver returned buffer 6 of 4 mapped"));

    // A stale frame (older sequence) is not shown but its buffer goes back to the driver.
    camera.Deliver(1, 5);
    texture.UpdateFrame();
    camera.Deliver(2, 3);
    texture.UpdateFrame();
    EXPECT_EQ(1u, texture.GetUploadedFrameCount());
    EXPECT_TRUE(camera.queued[1]);
    EXPECT_TRUE(camera.queued[2]);

    camera.dequeueError = EIO;
    texture.UpdateFrame();
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeError, "Error dequeuing image buffer: Input/output error"));
}

TEST_F(WebCamTest, NegotiatedSizeAndBufferLengthsBoundTheCopy)
{
    FakeCamera& camera = AddCamera();
    camera.maxWidth = 6;
    camera.maxHeight = 4;
    camera.linepadding = 8;
    WebCamTexture texture;
    texture.m_RequestedWidth = 1000;
    texture.m_RequestedHeight = 1000;
    Start(texture);
    ASSERT_TRUE(texture.IsPlaying());
    // The frame buffer follows what the driver set, not what was asked.
    EXPECT_EQ(6, texture.GetDataWidth());
    EXPECT_EQ(4, texture.GetDataHeight());
    EXPECT_EQ(6u * 2 + 8, texture.GetDevice()->bytesPerLine);

    camera.Deliver(0, 1);
    texture.UpdateFrame();
    EXPECT_EQ(1u, texture.GetUploadedFrameCount());

    // Buffers shorter than a frame: never read past them.
    WebCamTexture shortBuffers;
    texture.Stop();
    camera.bufferLength = 16;
    Start(shortBuffers);
    ASSERT_TRUE(shortBuffers.IsPlaying());
    std::vector<uint8_t> before(shortBuffers.GetFrameBuffer(), shortBuffers.GetFrameBuffer() + 6 * 4 * 4);
    camera.Deliver(0, 1);
    shortBuffers.UpdateFrame();
    EXPECT_EQ(before, std::vector<uint8_t>(shortBuffers.GetFrameBuffer(), shortBuffers.GetFrameBuffer() + 6 * 4 * 4));
    EXPECT_TRUE(camera.queued[0]);
}

TEST_F(WebCamTest, FrameRateAndBusyDevice)
{
    FakeCamera& camera = AddCamera();
    camera.busyAnswers = 3;
    WebCamTexture texture;
    texture.m_RequestedFPS = 29.97f;
    Start(texture);
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_EQ(1u, camera.timePerFrame.numerator);
    EXPECT_EQ(29u, camera.timePerFrame.denominator);
    EXPECT_EQ(3, m_Driver.busyWaits);

    WebCamTexture slow;
    slow.m_RequestedFPS = 0.5f;
    texture.Stop();
    Start(slow);
    EXPECT_EQ(1u, camera.timePerFrame.denominator);

    // A device busy for good is given up after 1000 tries.
    slow.Stop();
    camera.busyAnswers = 5000;
    WebCamTexture busy;
    Start(busy);
    EXPECT_FALSE(busy.IsCaptureReady());
    EXPECT_EQ(3 + 1000, m_Driver.busyWaits);
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeError, "Unable to set resolution 640 x 480 for Cam"));
    EXPECT_EQ(-1, busy.GetDevice()->fd);
}

TEST_F(WebCamTest, FailuresLeaveTheTextureIdle)
{
    struct Case
    {
        void (*setUp)(FakeCamera&, FakeV4L2Driver&);
        const char* message;
        LogType type;
        bool ready;
    } const cases[] = {
        {[](FakeCamera& c, FakeV4L2Driver&) {
             c.pixelFormat = V4L2_PIX_FMT_MJPEG;
             c.acceptsYUYV = c.acceptsRGB32 = false;
         },
         "No usable formats available!", kLogTypeError, false},
        {[](FakeCamera& c, FakeV4L2Driver&) { c.setFormatError = EINVAL; },
         "Unable to set resolution 640 x 480 for Cam", kLogTypeError, false},
        {[](FakeCamera& c, FakeV4L2Driver&) { c.requestBuffersError = EINVAL; },
         "Device doesn't support mmapped buffers", kLogTypeError, false},
        {[](FakeCamera& c, FakeV4L2Driver&) { c.grantedBuffers = 0; }, "Unable to queue capture buffers!",
         kLogTypeError, true},
        {[](FakeCamera&, FakeV4L2Driver& d) { d.mapError = ENOMEM; },
         "Error mapping buffer (614400): Cannot allocate memory", kLogTypeError, true},
        {[](FakeCamera& c, FakeV4L2Driver&) { c.streamOnError = EIO; },
         "Error opening video stream: Input/output error", kLogTypeError, true},
    };
    for (const Case& c : cases)
    {
        FakeV4L2Driver driver;
        SetV4L2Driver(&driver);
        GetWebCamDeviceMap().clear();
        FakeCamera& camera = driver.Add(0);
        camera.card = "Cam";
        c.setUp(camera, driver);
        LogTestCapture log;
        {
            WebCamTexture texture;
            Start(texture);
            EXPECT_FALSE(texture.IsPlaying()) << c.message;
            EXPECT_EQ(c.ready, texture.IsCaptureReady()) << c.message;
            EXPECT_TRUE(log.HasEntry(c.type, c.message)) << c.message;
        }
        // Whatever failed, the texture gives back every descriptor and mapping when it goes.
        EXPECT_EQ(0u, driver.OpenCount()) << c.message;
        EXPECT_EQ(driver.mapped, driver.unmapped) << c.message;
    }
    SetV4L2Driver(&m_Driver);
}

TEST_F(WebCamTest, StopReleasesAndPlayStartsAgain)
{
    FakeCamera& camera = AddCamera();
    WebCamTexture never;
    never.Stop(); // changes nothing but the playing flag
    EXPECT_EQ(nullptr, never.GetDevice());

    WebCamTexture texture;
    Start(texture);
    ASSERT_TRUE(texture.IsPlaying());
    texture.Pause();
    EXPECT_FALSE(texture.IsPlaying());
    EXPECT_TRUE(camera.streaming); // the device keeps streaming while paused
    texture.Play();
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_EQ(8, m_Driver.mapped); // the buffers were kept

    texture.Stop();
    EXPECT_FALSE(texture.IsPlaying());
    EXPECT_FALSE(texture.IsCaptureReady());
    EXPECT_FALSE(camera.streaming);
    EXPECT_EQ(8, m_Driver.unmapped);
    EXPECT_EQ(0u, m_Driver.OpenCount());
    EXPECT_EQ(-1, texture.GetDevice()->fd);
    EXPECT_EQ(nullptr, texture.GetFrameBuffer());

    texture.Play();
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_EQ(16, m_Driver.mapped);

    m_Driver.unmapError = EINVAL;
    texture.Stop();
    EXPECT_EQ(8u, m_Log.EntriesOfType(kLogTypeError).size());
    EXPECT_TRUE(m_Log.HasEntry(kLogTypeError, "Error releasing mapped webcam buffers"));
}
} // namespace

namespace
{
TEST_F(WebCamTest, ATextureDestroyedWhilePlayingGivesEverythingBack)
{
    FakeCamera& camera = AddCamera();
    {
        WebCamTexture texture;
        Start(texture);
        ASSERT_TRUE(texture.IsPlaying());
    }
    EXPECT_FALSE(camera.streaming);
    EXPECT_EQ(8, m_Driver.unmapped);
    EXPECT_EQ(0u, m_Driver.OpenCount());
}
} // namespace

namespace
{
TEST_F(WebCamTest, WithoutANameTheFirstDeviceIsTaken)
{
    WebCamTexture none;
    none.Play();
    EXPECT_STREQ("no camera available.", none.m_DeviceName.c_str());
    EXPECT_FALSE(none.IsCaptureReady());

    GetWebCamDeviceMap().clear();
    AddCamera(0, "First");
    AddCamera(1, "Second");
    WebCamTexture texture;
    texture.Play();
    EXPECT_STREQ("First", texture.m_DeviceName.c_str());
    EXPECT_TRUE(texture.IsPlaying());
}
} // namespace
