// One webcam frame (640 x 480, 32-bit RGB) taken through the fake driver (dequeue, bounded copy into the frame
// buffer, queue again, upload) against memcpy of the same frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/Linux/WebCam/FakeV4L2DriverTestSupport.h"
#include "Platform/Linux/WebCam/WebCamTexture.h"

namespace
{
const uint32_t kWidth = 640;
const uint32_t kHeight = 480;

void BM_WebCamFrameThroughFakeDriver(benchmark::State& state)
{
    FakeV4L2Driver driver;
    SetV4L2Driver(&driver);
    FakeCamera& camera = driver.Add(0);
    camera.card = "Bench";
    camera.pixelFormat = V4L2_PIX_FMT_RGB32;
    camera.acceptsYUYV = false;
    camera.width = kWidth;
    camera.height = kHeight;
    EnumerateWebCamDevices();
    {
        WebCamTexture texture;
        texture.m_DeviceName = "Bench";
        texture.Play();
        if (!texture.IsPlaying())
            state.SkipWithError("the webcam did not start");
        uint32_t sequence = 0;
        for (auto _ : state)
        {
            camera.Deliver(sequence % 8, sequence);
            ++sequence;
            texture.UpdateFrame();
            benchmark::DoNotOptimize(texture.GetFrameBuffer());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
        texture.Stop();
    }
    SetV4L2Driver(nullptr);
    GetWebCamDeviceMap().clear();
}
BENCHMARK(BM_WebCamFrameThroughFakeDriver);

void BM_MemcpyFrame(benchmark::State& state)
{
    // Eight source buffers in turn, as the driver's are.
    std::vector<std::vector<uint8_t>> sources(8, std::vector<uint8_t>(kWidth * kHeight * 4, 7));
    std::vector<uint8_t> target(kWidth * (kHeight + 1) * 4);
    uint32_t index = 0;
    for (auto _ : state)
    {
        std::memcpy(target.data(), sources[index++ % 8].data(), kWidth * kHeight * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyFrame);
} // namespace

BENCHMARK_MAIN();
