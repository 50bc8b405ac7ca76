// The threaded device's costs: what one command costs the rendering thread for a realistic mix (state sets,
// constant updates, draws), how many commands a second pass through client and worker against calling the
// no-op device directly and against a plain memcpy ring between two threads, and how long a sleeping worker
// takes to answer against a futex ping-pong between two threads.
#include <benchmark/benchmark.h>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// One object's worth of commands: five commands.
struct Mix
{
    const DeviceBlendState* blend = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    Matrix4x4f world;
    uint8_t constants[64] = {};
    GfxTextureParam textures[2] = {{0, 0, 0, 1}, {1, 1, 0, 2}};
    GfxDrawRange range = {0, 0, 36, 0, 0, 24, 1};

    explicit Mix(GfxDevice& device)
    {
        GfxBlendState state;
        ClearGfxStateDescription(state);
        blend = device.CreateBlendState(state);
        GfxBufferDesc desc;
        desc.size = 1024;
        vertices = device.CreateBuffer(desc, nullptr, 0);
        indices = device.CreateBuffer(desc, nullptr, 0);
        world.SetIdentity();
    }
    void Release(GfxDevice& device)
    {
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
    }
    void Issue(GfxDevice& device, int i)
    {
        world.m_Data[12] = float(i & 255);
        device.SetBlendState(blend);
        device.SetWorldMatrix(world);
        device.UpdateConstantBuffer(1, sizeof(constants), constants);
        device.SetTextures(1, 2, textures);
        const GfxVertexStream stream = {vertices, 0, 32};
        device.DrawBuffers(indices, 0, &stream, 1, &range, 1, nullptr);
    }
    static constexpr int kCommands = 5;
};

GfxDevice* ConstructNull(int)
{
    return CreateNullGfxDevice();
}

// A device in the given mode around the null device, removed with the scope.
struct ScopedDevice
{
    explicit ScopedDevice(GfxThreadingMode mode)
    {
        SetGfxDeviceConstructorForTests(&ConstructNull);
        SetGfxThreadingMode(mode);
        device = mode == kGfxThreadingModeDirect ? CreateClientGfxDevice(kGfxRendererNull, 0)
                                                 : CreateGfxDeviceClientForMode(kGfxRendererNull, 0, mode);
    }
    ~ScopedDevice()
    {
        if (GetUnderlyingGfxDevice() == device)
            SetUnderlyingGfxDevice(nullptr);
        delete device;
        SetGfxDeviceConstructorForTests(nullptr);
    }
    GfxDevice* device = nullptr;
};

void RunMix(benchmark::State& state, GfxThreadingMode mode)
{
    ScopedDevice scoped(mode);
    GfxDevice& device = *scoped.device;
    Mix mix(device);
    int i = 0;
    for (auto _ : state)
        mix.Issue(device, i++);
    device.FinishRendering();
    mix.Release(device);
    device.FinishRendering();
    state.SetItemsProcessed(state.iterations() * Mix::kCommands);
}

// Nanoseconds the rendering thread spends per command (items per second inverted).
void BM_ProducerMix_Mode2(benchmark::State& state)
{
    RunMix(state, kGfxThreadingModeThreaded);
}
BENCHMARK(BM_ProducerMix_Mode2);

void BM_ProducerMix_Mode0(benchmark::State& state)
{
    RunMix(state, kGfxThreadingModeDirect);
}
BENCHMARK(BM_ProducerMix_Mode0);

// End-to-end command rate: a batch of viewport sets, finished before the next batch begins.
const int kBatch = 4096;

void RunThroughput(benchmark::State& state, GfxThreadingMode mode)
{
    ScopedDevice scoped(mode);
    GfxDevice& device = *scoped.device;
    RectInt rect = {0, 0, 64, 64};
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            rect.x = i;
            device.SetViewport(rect);
        }
        device.FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Viewport sets are queued commands: published at the batch's end, so the worker runs after the producer.
void BM_Throughput_Mode2(benchmark::State& state)
{
    RunThroughput(state, kGfxThreadingModeThreaded);
}
BENCHMARK(BM_Throughput_Mode2)->UseRealTime();

// Clears commit each command: the worker runs alongside the producer.
void BM_Throughput_Mode2_Committed(benchmark::State& state)
{
    ScopedDevice scoped(kGfxThreadingModeThreaded);
    GfxDevice& device = *scoped.device;
    const float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            device.Clear(kGfxClearColor, color, 1.0f, i);
        device.FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Throughput_Mode2_Committed)->UseRealTime();

void BM_Throughput_Mode0(benchmark::State& state)
{
    RunThroughput(state, kGfxThreadingModeDirect);
}
BENCHMARK(BM_Throughput_Mode0)->UseRealTime();

// The baseline: one producer and one consumer over a plain ring of 20-byte records, copied in and out, each
// side publishing its position every 64 records and at the end of a batch (the worker's policy).
void BM_Throughput_MemcpyRing(benchmark::State& state)
{
    const uint32_t kRecord = 20;
    const uint32_t kSlots = 1 << 16;
    std::vector<uint8_t> ring(size_t(kSlots) * kRecord);
    alignas(64) std::atomic<uint64_t> head{0};
    alignas(64) std::atomic<uint64_t> tail{0};
    std::atomic<bool> quit{false};
    std::atomic<uint64_t> sink{0};
    std::thread consumer([&] {
        uint8_t record[kRecord];
        uint64_t sum = 0;
        uint64_t position = 0;
        for (;;)
        {
            const uint64_t available = head.load(std::memory_order_acquire);
            if (position == available)
            {
                if (quit.load(std::memory_order_acquire))
                    break;
                continue;
            }
            for (; position < available; ++position)
            {
                std::memcpy(record, &ring[(position % kSlots) * kRecord], kRecord);
                sum += record[4];
                if ((position & 63) == 63)
                    tail.store(position + 1, std::memory_order_release);
            }
            tail.store(position, std::memory_order_release);
        }
        sink.store(sum);
    });
    uint8_t record[kRecord] = {1, 0, 0, 0, 7};
    uint64_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            while (position - tail.load(std::memory_order_acquire) >= kSlots)
            {
            }
            record[4] = uint8_t(i);
            std::memcpy(&ring[(position % kSlots) * kRecord], record, kRecord);
            if ((++position & 63) == 0)
                head.store(position, std::memory_order_release);
        }
        head.store(position, std::memory_order_release);
        while (tail.load(std::memory_order_acquire) != position)
        {
        }
    }
    quit.store(true, std::memory_order_release);
    consumer.join();
    benchmark::DoNotOptimize(sink.load());
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Throughput_MemcpyRing)->UseRealTime();

// Wake-up: the other side has gone to sleep (1 ms idle) before each round trip is timed.
const auto kIdle = std::chrono::milliseconds(1);

void BM_WakeLatency_Worker(benchmark::State& state)
{
    ScopedDevice scoped(kGfxThreadingModeThreaded);
    GfxDevice& device = *scoped.device;
    for (auto _ : state)
    {
        std::this_thread::sleep_for(kIdle);
        const auto begin = std::chrono::steady_clock::now();
        device.FinishRendering();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}
BENCHMARK(BM_WakeLatency_Worker)->UseManualTime()->Iterations(400);

long Futex(std::atomic<int32_t>& word, int operation, int32_t value)
{
    return syscall(SYS_futex, reinterpret_cast<int32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

void BM_WakeLatency_FutexPingPong(benchmark::State& state)
{
    std::atomic<int32_t> ping{0};
    std::atomic<int32_t> pong{0};
    std::thread other([&] {
        for (int32_t seen = 0;;)
        {
            while (ping.load(std::memory_order_acquire) == seen)
                Futex(ping, FUTEX_WAIT_PRIVATE, seen);
            seen = ping.load(std::memory_order_acquire);
            if (seen < 0)
                return;
            pong.store(seen, std::memory_order_release);
            Futex(pong, FUTEX_WAKE_PRIVATE, 1);
        }
    });
    int32_t round = 0;
    for (auto _ : state)
    {
        std::this_thread::sleep_for(kIdle);
        const auto begin = std::chrono::steady_clock::now();
        ping.store(++round, std::memory_order_release);
        Futex(ping, FUTEX_WAKE_PRIVATE, 1);
        while (pong.load(std::memory_order_acquire) != round)
            Futex(pong, FUTEX_WAIT_PRIVATE, pong.load(std::memory_order_acquire));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    ping.store(-1, std::memory_order_release);
    Futex(ping, FUTEX_WAKE_PRIVATE, 1);
    other.join();
}
BENCHMARK(BM_WakeLatency_FutexPingPong)->UseManualTime()->Iterations(400);
} // namespace
