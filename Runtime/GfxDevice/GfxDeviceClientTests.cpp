#include "Runtime/GfxDevice/GfxDeviceClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// The recording device behind the client, noting the thread of every call and checksums of buffer payloads.
class ThreadNotingDevice : public RecordingGfxDevice
{
public:
    ThreadNotingDevice() : RecordingGfxDevice(false) {}
    ~ThreadNotingDevice() override { destroyedOnThread = GetCurrentGfxThreadId(); }

    void OnDeviceCreated(bool onWorkerThread) override
    {
        RecordingGfxDevice::OnDeviceCreated(onWorkerThread);
        createdOn.push_back({onWorkerThread, GetCurrentGfxThreadId()});
    }
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t flags) override
    {
        payloadSums.push_back(Sum(data, desc.size));
        return RecordingGfxDevice::CreateBuffer(desc, data, flags);
    }
    void SetTextures(int32_t stage, int32_t count, const GfxTextureParam* textures) override
    {
        textureSums.push_back(Sum(textures, uint32_t(count) * uint32_t(sizeof(GfxTextureParam))));
        RecordingGfxDevice::SetTextures(stage, count, textures);
    }
    GpuProgram* CreateGpuProgram(int32_t type, const void* data, GpuProgramParameters* parameters) override
    {
        programThread = GetCurrentGfxThreadId();
        return RecordingGfxDevice::CreateGpuProgram(type, data, parameters);
    }
    static uint64_t Sum(const void* data, uint32_t size)
    {
        uint64_t sum = 0;
        for (uint32_t i = 0; data != nullptr && i < size; ++i)
            sum = sum * 131 + static_cast<const uint8_t*>(data)[i];
        return sum;
    }

    std::vector<std::pair<bool, uint64_t>> createdOn;
    std::vector<uint64_t> payloadSums;
    std::vector<uint64_t> textureSums;
    uint64_t programThread = 0;
    static inline uint64_t destroyedOnThread = 0;
};

ThreadNotingDevice* g_Real = nullptr;

GfxDevice* ConstructRecording(int)
{
    g_Real = new ThreadNotingDevice();
    return g_Real;
}

class GfxDeviceClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedMode = GetGfxThreadingMode();
        SetGfxDeviceConstructorForTests(&ConstructRecording);
    }
    void TearDown() override
    {
        Destroy();
        SetGfxDeviceConstructorForTests(nullptr);
        SetGfxThreadingMode(m_SavedMode);
        SetUnderlyingGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    GfxDevice* Create(GfxThreadingMode mode, uint32_t streamSize = 0x800000)
    {
        SetGfxThreadingMode(mode);
        if (mode == kGfxThreadingModeDirect || mode == kGfxThreadingModeDirectNativeJobs)
            m_Device = CreateClientGfxDevice(kGfxRendererNull, 0);
        else
            m_Device = CreateGfxDeviceClientForMode(kGfxRendererNull, 0, mode, streamSize);
        return m_Device;
    }
    GfxDeviceClient* Client() { return dynamic_cast<GfxDeviceClient*>(m_Device); }
    // Everything written so far has run on the real device.
    void Finish() { m_Device->FinishRendering(); }
    void Destroy()
    {
        if (m_Device != nullptr && GetUnderlyingGfxDevice() == m_Device)
            SetUnderlyingGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
        g_Real = nullptr;
    }

    GfxDevice* m_Device = nullptr;
    GfxThreadingMode m_SavedMode = kGfxThreadingModeDirect;
};

// ---- Creation and shut-down ----

TEST_F(GfxDeviceClientTest, CreationInEveryMode)
{
    struct Case
    {
        GfxThreadingMode mode;
        const char* line; // null: nothing printed
        bool client;
        bool workerThread;
    };
    const Case cases[] = {
        {kGfxThreadingModeDirect, nullptr, false, false},
        {kGfxThreadingModeNonThreadedClient, "GfxDevice: creating device client; threaded=0\n", true, false},
        {kGfxThreadingModeThreaded, "GfxDevice: creating device client; threaded=1\n", true, true},
        {kGfxThreadingModeClientWorkerJobs, "GfxDevice: creating device client; threaded=1\n", true, true},
        {kGfxThreadingModeDirectNativeJobs, nullptr, false, false},
    };
    const uint64_t mainThread = GetCurrentGfxThreadId();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        LogTestCapture capture;
        GfxDevice* device = Create(c.mode);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(capture.All(), c.line != nullptr ? c.line : "");
        EXPECT_EQ(Client() != nullptr, c.client);
        EXPECT_EQ(device == g_Real, !c.client);
        EXPECT_EQ(GetUnderlyingGfxDevice(), g_Real);
        if (Client() != nullptr)
        {
            EXPECT_EQ(Client()->GetRealDevice(), g_Real);
            EXPECT_EQ(Client()->GetWorker()->HasThread(), c.workerThread);
            EXPECT_EQ(Client()->IsSerializing(), c.workerThread);
        }
        // The real device hears of its creation on the worker (holding the context), then on this thread.
        std::vector<std::pair<bool, uint64_t>> expected;
        if (c.workerThread)
            expected.push_back({true, Client()->GetWorker()->GetThreadId()});
        expected.push_back({false, mainThread});
        EXPECT_EQ(g_Real->createdOn, expected);
        if (c.workerThread)
        {
            EXPECT_NE(Client()->GetWorker()->GetThreadId(), mainThread);
        }
        Destroy();
    }
    EXPECT_STREQ(kGfxWorkerThreadName, "TolvoGfxDeviceWorker");
}

TEST_F(GfxDeviceClientTest, FailedRealDeviceLeavesNothingBehind)
{
    SetGfxDeviceConstructorForTests([](int) -> GfxDevice* { return nullptr; });
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        LogTestCapture capture;
        EXPECT_EQ(Create(mode), nullptr);
        EXPECT_EQ(GetUnderlyingGfxDevice(), nullptr);
    }
}

TEST_F(GfxDeviceClientTest, ShutDownRunsWhatWasQueuedThenJoinsAndDestroysTheRealDevice)
{
    Create(kGfxThreadingModeThreaded);
    ThreadNotingDevice* real = g_Real;
    real->ClearCalls();
    std::vector<std::string> seen;
    real->OnCall("Flush", [&] { seen = real->calls; });
    m_Device->SetViewport(RectInt{1, 2, 3, 4});
    m_Device->Flush();
    ThreadNotingDevice::destroyedOnThread = 0;
    Destroy();
    // Commands written before the destructor ran before the worker quit; the real device went on this thread.
    EXPECT_EQ(seen, (std::vector<std::string>{"SetViewport {1 2 3 4}", "Flush"}));
    EXPECT_EQ(ThreadNotingDevice::destroyedOnThread, GetCurrentGfxThreadId());
    EXPECT_EQ(GetUnderlyingGfxDevice(), nullptr);
}

// ---- One scripted frame gives the same real-device calls in every mode ----

// Which arguments of each slot are device objects: those keep their identity across modes; other pointers
// (caller memory, stream copies) are compared only as null or not.
template <class R, class... P>
std::vector<bool> DeviceObjectArguments(R (GfxDevice::*)(P...))
{
    return {GfxIsDeviceObjectPointer<std::decay_t<P>>::value...};
}
std::map<int32_t, std::vector<bool>> MakeObjectArgumentTable()
{
    std::map<int32_t, std::vector<bool>> table;
#define TOLVO_TEST_OBJECT_ARGUMENTS(slot, command, route, base, value, Result, Name, Parameters, Arguments)     \
    table[slot] = DeviceObjectArguments(static_cast<Result(GfxDevice::*) Parameters>(&GfxDevice::Name));
    TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_TEST_OBJECT_ARGUMENTS)
#undef TOLVO_TEST_OBJECT_ARGUMENTS
    return table;
}

std::vector<std::string> Normalized(const std::vector<RecordingGfxDevice::Call>& calls)
{
    static const std::map<int32_t, std::vector<bool>> objects = MakeObjectArgumentTable();
    std::map<std::string, int> ordinals;
    std::vector<std::string> out;
    for (const RecordingGfxDevice::Call& call : calls)
    {
        std::string text = call.name;
        auto kinds = objects.find(call.slot);
        for (size_t i = 0; i < call.arguments.size(); ++i)
        {
            std::string argument = call.arguments[i];
            const bool object = kinds != objects.end() && i < kinds->second.size() && kinds->second[i];
            if (argument.rfind("0x", 0) == 0)
            {
                if (object)
                {
                    auto found = ordinals.emplace(argument, int(ordinals.size())).first;
                    argument = "object" + std::to_string(found->second);
                }
                else
                    argument = "pointer";
            }
            text += " " + argument;
        }
        out.push_back(text);
    }
    return out;
}

struct ScriptResults
{
    GfxTileSize tile;
    bool screenshot = false;
    bool program = false;
};

ScriptResults RunScript(GfxDevice& device)
{
    ScriptResults results;
    device.InvalidateState();
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, 640, 480});
    device.SetScissorRect(RectInt{10, 20, 30, 40});
    device.DisableScissor();
    GfxBlendState blend;
    ClearGfxStateDescription(blend);
    blend.renderTargets[0].colorWriteMask = 15;
    GfxDepthState depth;
    ClearGfxStateDescription(depth);
    depth.depthWrite = true;
    depth.compareFunction = 4;
    GfxStencilState stencil;
    ClearGfxStateDescription(stencil);
    GfxRasterState raster;
    ClearGfxStateDescription(raster);
    raster.cullMode = 2;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetStencilState(device.CreateStencilState(stencil), 3);
    const DeviceRasterState* rasterState = device.CreateRasterState(raster);
    device.SetRasterState(rasterState);
    device.SetRasterState(rasterState);
    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[12] = 5.0f;
    device.SetWorldMatrix(world);
    device.SetWireframe(true);
    device.SetSRGBWrite(true);
    device.SetInvertCulling(true);
    device.SetForceCullMode(1);
    device.SetGlobalDepthBias(1.5f, 2.25f);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device.Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 7);
    GfxTextureParam textures[2] = {{0, 1, 0, 11}, {1, 2, 1, 12}};
    device.SetTextures(1, 2, textures);
    const uint8_t bytes[64] = {1, 2, 3, 4, 5};
    GfxBufferDesc desc;
    desc.size = sizeof(bytes);
    desc.stride = 4;
    GfxBuffer* vertices = device.CreateBuffer(desc, bytes, 0);
    GfxBuffer* indices = device.CreateBuffer(desc, nullptr, 0);
    device.UpdateBuffer(indices, bytes, 0);
    const GfxVertexStream streams[1] = {{vertices, 0, 16}};
    const GfxDrawRange ranges[1] = {{0, 0, 6, 0, 0, 4, 1}};
    device.DrawBuffers(indices, 0, streams, 1, ranges, 1, nullptr);
    device.UpdateConstantBuffer(3, 16, bytes);
    device.ImmediateBegin(kPrimitiveQuads, 0);
    device.ImmediateVertex(1.0f, 2.0f, 3.0f);
    device.ImmediateEnd();
    results.tile = device.CreateSparseTexture(9, 256, 256, 4, 1);
    uint8_t pixels[16] = {};
    results.screenshot = device.CaptureScreenshot(0, 0, 2, 2, pixels);
    GpuProgram* program = device.CreateGpuProgram(1, bytes, nullptr);
    results.program = program != nullptr;
    device.DestroyGpuProgram(program);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    device.EndFrame();
    device.PresentFrame();
    device.FinishRendering();
    return results;
}

TEST_F(GfxDeviceClientTest, OneScriptGivesTheSameCallsInEveryMode)
{
    std::vector<std::string> reference;
    ScriptResults referenceResults;
    for (GfxThreadingMode mode : {kGfxThreadingModeDirect, kGfxThreadingModeNonThreadedClient,
                                  kGfxThreadingModeThreaded, kGfxThreadingModeClientWorkerJobs})
    {
        SCOPED_TRACE(int(mode));
        Create(mode);
        g_Real->Answer("CreateSparseTexture", GfxTileSize{7, 9});
        g_Real->Answer("CaptureScreenshot", false);
        g_Real->ClearCalls();
        const ScriptResults results = RunScript(*m_Device);
        const std::vector<std::string> calls = Normalized(g_Real->records);
        if (mode == kGfxThreadingModeDirect)
        {
            reference = calls;
            referenceResults = results;
            EXPECT_GT(reference.size(), 30u);
        }
        else
            EXPECT_EQ(calls, reference);
        EXPECT_EQ(results.tile.width, 7);
        EXPECT_EQ(results.tile.height, 9);
        EXPECT_FALSE(results.screenshot);
        EXPECT_TRUE(results.program);
        Destroy();
    }
}

TEST_F(GfxDeviceClientTest, ClientRecordsResolveToTheRealObjects)
{
    Create(kGfxThreadingModeThreaded);
    GfxBufferDesc desc;
    desc.size = 16;
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, nullptr, 0);
    GfxBlendState blend;
    ClearGfxStateDescription(blend);
    const DeviceBlendState* state = m_Device->CreateBlendState(blend);
    // Usable at once: the set follows the create in the stream.
    m_Device->SetBlendState(state);
    const GfxVertexStream streams[1] = {{buffer, 0, 4}};
    m_Device->DrawBuffers(buffer, 0, streams, 1, nullptr, 0, nullptr);
    Finish();
    GfxBuffer* real = static_cast<ClientGfxBuffer*>(buffer)->realBuffer;
    ASSERT_NE(real, nullptr);
    EXPECT_NE(real, buffer);
    const std::vector<std::string> draws = g_Real->CallsNamed("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(g_Real->records[g_Real->records.size() - 2].arguments[0], GfxRecordText(real));
    const std::vector<std::string> sets = g_Real->CallsNamed("SetBlendState");
    ASSERT_EQ(sets.size(), 1u);
    const auto* record = static_cast<const ClientDeviceState<DeviceBlendState>*>(state);
    EXPECT_EQ(sets[0], "SetBlendState " + GfxRecordText(record->realState));
    m_Device->DeleteBuffer(buffer);
}

// ---- Stream layouts ----

class GfxDeviceClientStreamTest : public ::testing::Test
{
protected:
    // A threaded client without its worker thread: the commands stay in the stream for the test to read.
    GfxDeviceClientStreamTest() : m_Client(kMemGfxDevice, 0, 0x10000, kGfxThreadingModeThreaded)
    {
        m_Client.BindRealDevice(&m_Real);
    }
    ~GfxDeviceClientStreamTest() override { m_Client.BindRealDevice(nullptr); }
    std::vector<uint32_t> Words(uint32_t count)
    {
        m_Client.Commit();
        std::vector<uint32_t> words(count);
        for (uint32_t& word : words)
            word = m_Client.GetCurrentStream()->ReadValue<uint32_t>();
        return words;
    }
    uint64_t Pointer()
    {
        uint64_t pointer = 0;
        if (const void* field = m_Client.GetCurrentStream()->ReadReserve(8, 4))
            std::memcpy(&pointer, field, 8);
        return pointer;
    }
    static uint32_t Bits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }

    RecordingGfxDevice m_Real{false};
    GfxDeviceClient m_Client;
};

TEST_F(GfxDeviceClientStreamTest, FixedLayouts)
{
    const float color[4] = {0.5f, 1.0f, 0.0f, 0.25f};
    m_Client.Clear(kGfxClearColor | kGfxClearStencil, color, 0.75f, 9);
    EXPECT_EQ(Words(8), (std::vector<uint32_t>{10003, 5, Bits(0.5f), Bits(1.0f), Bits(0.0f), Bits(0.25f),
                                               Bits(0.75f), 9}));
    m_Client.SetInvertCulling(true);
    m_Client.SetWireframe(false);
    // Flags travel as whole words.
    EXPECT_EQ(Words(4), (std::vector<uint32_t>{10004, 1, 10117, 0}));
    m_Client.SetViewport(RectInt{-1, 2, 300, 400});
    EXPECT_EQ(Words(5), (std::vector<uint32_t>{10027, uint32_t(-1), 2, 300, 400}));
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = float(i);
    m_Client.SetWorldMatrix(matrix);
    std::vector<uint32_t> expected{10017};
    for (int i = 0; i < 16; ++i)
        expected.push_back(Bits(float(i)));
    EXPECT_EQ(Words(17), expected);
    m_Client.SetGlobalDepthBias(1.0f, -2.0f);
    EXPECT_EQ(Words(3), (std::vector<uint32_t>{10116, Bits(1.0f), Bits(-2.0f)}));
    GfxTextureParam textures[1] = {{3, 4, 1, 77}};
    m_Client.SetTextures(2, 1, textures);
    const std::vector<uint32_t> words = Words(7);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 5), (std::vector<uint32_t>{10032, 2, 1, 3, 4}));
    EXPECT_EQ(words[6], 77u);
    m_Client.PresentFrameWithArgument(5);
    m_Client.PresentFrame();
    EXPECT_EQ(Words(8), (std::vector<uint32_t>{10094, 1, 5, 1, 10094, 1, uint32_t(-1), 2}));
    EXPECT_EQ(m_Client.InsertCPUFence(), 1u);
    m_Client.InvalidateState();
    EXPECT_EQ(Words(2), (std::vector<uint32_t>{10098, 10001}));
}

TEST_F(GfxDeviceClientStreamTest, StateObjectsAreCreatedOncePerDescriptionWithoutWaiting)
{
    GfxDepthState depth;
    ClearGfxStateDescription(depth);
    depth.compareFunction = 4;
    const DeviceDepthState* first = m_Client.CreateDepthState(depth);
    const DeviceDepthState* second = m_Client.CreateDepthState(depth);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Words(1)[0], 10009u);
    EXPECT_EQ(Pointer(), reinterpret_cast<uint64_t>(first));
    EXPECT_FALSE(m_Client.GetCurrentStream()->HasDataToRead());
    // A byte no field uses still makes a second description.
    GfxDepthState padded = depth;
    reinterpret_cast<uint8_t*>(&padded)[1] = 1;
    EXPECT_NE(m_Client.CreateDepthState(padded), first);
    EXPECT_EQ(m_Client.GetStateCaches().depth.Size(), 2u);
    EXPECT_TRUE(m_Real.CallsNamed("CreateDepthState").empty());
}

TEST_F(GfxDeviceClientStreamTest, BufferCommandsCarryTheirRecordAndPayload)
{
    GfxBufferDesc desc;
    desc.size = 6;
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    GfxBuffer* buffer = m_Client.CreateBuffer(desc, bytes, 0);
    EXPECT_EQ(Words(1)[0], 10119u);
    EXPECT_EQ(Pointer(), reinterpret_cast<uint64_t>(buffer));
    EXPECT_EQ(Words(2), (std::vector<uint32_t>{1, 0})); // has data, flags
    EXPECT_EQ(Words(2), (std::vector<uint32_t>{0x04030201, 0x0605})); // padded to a word with zeros
    m_Client.UpdateBuffer(buffer, bytes, 1);                            // pointer-only
    EXPECT_EQ(Words(1)[0], 10121u);
    EXPECT_EQ(Pointer(), reinterpret_cast<uint64_t>(buffer));
    EXPECT_EQ(Words(2), (std::vector<uint32_t>{1, 1})); // flags, has data
    EXPECT_EQ(Pointer(), reinterpret_cast<uint64_t>(bytes));
    m_Client.DeleteBuffer(buffer);
    EXPECT_EQ(Words(1)[0], 10120u);
    EXPECT_EQ(Pointer(), reinterpret_cast<uint64_t>(buffer));
    // The record belongs to the worker now; free it as the worker would.
    TOLVO_DELETE(static_cast<ClientGfxBuffer*>(buffer), kMemGfxThread);
}

TEST_F(GfxDeviceClientStreamTest, MirrorsOfTargetsRandomWritesAndCopiedContext)
{
    RenderSurfaceBase color{}, depth{};
    RenderTargetSetup setup;
    setup.color[0] = &color;
    setup.depth = &depth;
    setup.colorCount = 1;
    m_Client.SetRenderTargetsImpl(setup);
    EXPECT_EQ(m_Client.GetActiveRenderColorSurface(0), &color);
    EXPECT_EQ(m_Client.GetActiveRenderColorSurface(1), nullptr);
    EXPECT_EQ(m_Client.GetActiveRenderDepthSurface(), &depth);
    EXPECT_EQ(m_Client.GetActiveRenderTargetCount(), 1);
    EXPECT_FALSE(m_Client.HasRandomWriteTargets());
    m_Client.SetRandomWriteTargetTexture(1, 5);
    EXPECT_TRUE(m_Client.HasRandomWriteTargets());
    m_Client.ClearRandomWriteTargets();
    EXPECT_FALSE(m_Client.HasRandomWriteTargets());

    GfxDeviceClient other(kMemGfxDevice, 0, 0x1000, kGfxThreadingModeThreaded);
    other.SetSRGBWrite(true);
    m_Client.CopyContextDataFrom(m_Client); // itself: nothing changes
    EXPECT_EQ(m_Client.GetActiveRenderDepthSurface(), &depth);
    m_Client.CopyContextDataFrom(other);
    EXPECT_EQ(m_Client.GetActiveRenderColorSurface(0), nullptr);
    EXPECT_EQ(m_Client.GetActiveRenderDepthSurface(), nullptr);
    EXPECT_TRUE(m_Client.GetSRGBWrite());
}

TEST_F(GfxDeviceClientTest, PayloadsAboveHalfTheRingAndLargerThanTheRingArriveWhole)
{
    Create(kGfxThreadingModeThreaded, 0x10000);
    std::vector<uint8_t> data(0x30000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + (i >> 8));
    std::vector<uint64_t> expected;
    for (uint32_t size : {0x8000u, 0x8001u, 0x30000u, 5u})
    {
        GfxBufferDesc desc;
        desc.size = size;
        m_Device->DeleteBuffer(m_Device->CreateBuffer(desc, data.data(), 0));
        expected.push_back(ThreadNotingDevice::Sum(data.data(), size));
    }
    Finish();
    EXPECT_EQ(g_Real->payloadSums, expected);
}

TEST_F(GfxDeviceClientTest, CountedArraysLargerThanTheRingAreStreamed)
{
    Create(kGfxThreadingModeThreaded, 0x10000);
    std::vector<GfxTextureParam> textures(0x2000); // 128 KiB: twice the ring
    for (size_t i = 0; i < textures.size(); ++i)
        textures[i] = {int32_t(i), 0, 0, TextureID(i)};
    m_Device->SetTextures(0, int32_t(textures.size()), textures.data());
    m_Device->SetTextures(1, 2, textures.data());
    Finish();
    const std::vector<std::string> calls = g_Real->CallsNamed("SetTextures");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].substr(0, 18), "SetTextures 0 8192");
    EXPECT_EQ(calls[1].substr(0, 15), "SetTextures 1 2");
    const uint32_t bytes = uint32_t(textures.size() * sizeof(GfxTextureParam));
    EXPECT_EQ(g_Real->textureSums, (std::vector<uint64_t>{ThreadNotingDevice::Sum(textures.data(), bytes),
                                                          ThreadNotingDevice::Sum(textures.data(), 32)}));
}

// ---- Replies, programs, fences, presents ----

TEST_F(GfxDeviceClientTest, ProgramCreationFromAnotherThreadRunsOnTheWorker)
{
    Create(kGfxThreadingModeThreaded);
    GpuProgram* program = nullptr;
    // The main thread writes nothing meanwhile: the worker sleeps on its stream and still serves the request.
    std::thread other([&] { program = m_Device->CreateGpuProgram(2, nullptr, nullptr); });
    other.join();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(g_Real->programThread, Client()->GetWorker()->GetThreadId());
    m_Device->DestroyGpuProgram(program);
    Finish();
}

TEST_F(GfxDeviceClientTest, CPUFencesPassInOrder)
{
    Create(kGfxThreadingModeThreaded);
    uint32_t fence = 0;
    for (int i = 0; i < 3; ++i)
        fence = Client()->InsertCPUFence();
    EXPECT_EQ(fence, 3u);
    Client()->WaitOnCPUFence(fence);
    EXPECT_EQ(Client()->GetWorker()->GetExecutedCPUFences(), 3u);
}

TEST_F(GfxDeviceClientTest, BeginFrameWaitsForThePreviousPresent)
{
    Create(kGfxThreadingModeThreaded);
    m_Device->BeginFrame();
    m_Device->EndFrame();
    m_Device->PresentFrame();
    EXPECT_TRUE(Client()->GetMirrors().presentPending);
    m_Device->BeginFrame();
    EXPECT_FALSE(Client()->GetMirrors().presentPending);
    EXPECT_TRUE(Client()->GetWorker()->WasFramePresented(1));
    m_Device->EndFrame();
    m_Device->SynchronizeFrameStats();
    Finish();
    GfxDeviceStats stats;
    Client()->GetWorker()->GetFrameStats(stats);
    EXPECT_EQ(stats.counters.drawCalls, g_Real->GetFrameStats().counters.drawCalls);
}

TEST(GfxDeviceWorker, CPUFenceCountSkipsZeroAndWaitsCompareAcrossTheWrap)
{
    EXPECT_EQ(NextGfxCPUFence(0xFFFFFFFFu), 1u);
    EXPECT_EQ(NextGfxCPUFence(0u), 1u);
    EXPECT_EQ(NextGfxCPUFence(41u), 42u);
    GfxDeviceWorker worker(nullptr);
    worker.SetExecutedCPUFences(1); // just past the wrap
    worker.WaitOnCPUFence(0xFFFFFFF0u); // passed before the wrap: returns at once
    worker.WaitOnCPUFence(1u);
}

// A worker over a hand-written stream, without a thread.
class GfxDeviceWorkerStreamTest : public ::testing::Test
{
protected:
    GfxDeviceWorkerStreamTest() : m_Stream(ThreadedRingBuffer::kModeGrowable, 0, kMemGfxThread), m_Worker(nullptr)
    {
        m_Worker.SetRealDevice(&m_Real);
        m_PreviousFatal = GfxDeviceWorker::SetFatalHandler(&NoteFatal);
        s_Fatal.clear();
    }
    ~GfxDeviceWorkerStreamTest() override
    {
        GfxDeviceWorker::SetFatalHandler(m_PreviousFatal);
        m_Worker.SetRealDevice(nullptr);
    }
    void Write(std::initializer_list<uint32_t> words)
    {
        for (uint32_t word : words)
            m_Stream.WriteValue(word);
        m_Stream.WriteSubmit();
    }
    static void NoteFatal(const char* message) { s_Fatal.push_back(message); }

    static inline std::vector<std::string> s_Fatal;
    ThreadedRingBuffer m_Stream;
    RecordingGfxDevice m_Real{false};
    GfxDeviceWorker m_Worker;
    GfxDeviceWorker::FatalHandler m_PreviousFatal = nullptr;
};

TEST_F(GfxDeviceWorkerStreamTest, PresentCallsTheMatchingOperationAndRecordsTheFrame)
{
    Write({10094, 1, uint32_t(-1), 4, 10094, 0x100, 7, 5, 10193});
    m_Worker.Run(m_Stream);
    // (The base PresentFrameWithArgument presents through PresentFrame.)
    EXPECT_EQ(m_Real.Names(), (std::vector<std::string>{"PresentFrame", "PresentFrameWithArgument", "PresentFrame"}));
    EXPECT_EQ(m_Real.calls[1], "PresentFrameWithArgument 7");
    EXPECT_TRUE(m_Worker.WasFramePresented(5));
    // Only the first present asked for the signal (the second's first byte is 0).
    m_Worker.WaitForSignal(kGfxWorkerSignalPresentDone);
    EXPECT_TRUE(s_Fatal.empty());
}

TEST_F(GfxDeviceWorkerStreamTest, UnhandledIdsAreReportedAndStopTheStream)
{
    for (uint32_t id : {10000u, 10021u, 10207u})
    {
        SCOPED_TRACE(id);
        s_Fatal.clear();
        m_Real.ClearCalls();
        m_Stream.Create(ThreadedRingBuffer::kModeGrowable, 0);
        LogTestCapture capture;
        GfxDeviceWorker worker(nullptr);
        worker.SetRealDevice(&m_Real);
        Write({10001, id, 10001, 10001, 10193});
        worker.Run(m_Stream);
        worker.SetRealDevice(nullptr);
        // The bytes after an unknown id are never decoded as commands.
        EXPECT_EQ(m_Real.Names(), std::vector<std::string>{"InvalidateState"});
        EXPECT_TRUE(capture.HasEntry(kLogTypeError, "Gfx command not handled: " + std::to_string(id) +
                                                        " (Last command: 10001)"));
        EXPECT_EQ(s_Fatal.size(), 1u);
        EXPECT_TRUE(worker.HasFailed());
    }
}

TEST_F(GfxDeviceWorkerStreamTest, DebugSwitchLogsEachCommandByName)
{
    Write({10001, 10027, 1, 2, 3, 4, 10193});
    LogTestCapture capture;
    GfxDeviceWorker::SetLogCommands(true);
    m_Worker.Run(m_Stream);
    GfxDeviceWorker::SetLogCommands(false);
    EXPECT_EQ(capture.All(),
              "GfxDeviceWorker: InvalidateState\nGfxDeviceWorker: SetViewport\nGfxDeviceWorker: EndStream\n");
}

TEST_F(GfxDeviceWorkerStreamTest, TruncatedCommandIsFatal)
{
    Write({10027, 1, 2}); // a rectangle needs four words
    LogTestCapture capture;
    m_Worker.Run(m_Stream);
    EXPECT_TRUE(m_Real.calls.empty());
    EXPECT_EQ(s_Fatal.size(), 1u);
}

// ---- Mirrors ----

TEST_F(GfxDeviceClientTest, MirrorsAnswerWhileTheWorkerIsBusy)
{
    Create(kGfxThreadingModeThreaded);
    std::mutex mutex;
    std::condition_variable wake;
    bool entered = false;
    bool release = false;
    g_Real->OnCall("Flush", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        wake.notify_all();
        wake.wait(lock, [&] { return release; });
    });
    m_Device->Flush();
    {
        // The worker now blocks inside the real device.
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return entered; });
    }
    m_Device->SetScissorRect(RectInt{1, 2, 3, 4});
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    EXPECT_EQ(m_Device->GetScissorRect().width, 3);
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    m_Device->SetViewport(RectInt{5, 6, 7, 8});
    EXPECT_EQ(m_Device->GetViewport().height, 8);
    m_Device->SetWireframe(true);
    EXPECT_TRUE(m_Device->GetWireframe());
    m_Device->SetSRGBWrite(true);
    EXPECT_TRUE(m_Device->GetSRGBWrite());
    Matrix4x4f view;
    view.SetIdentity();
    view.m_Data[13] = 3.0f;
    m_Device->SetViewMatrix(view);
    EXPECT_EQ(m_Device->GetViewMatrix().m_Data[13], 3.0f);
    GfxRasterState raster;
    ClearGfxStateDescription(raster);
    EXPECT_NE(m_Device->CreateRasterState(raster), nullptr);
    GfxBufferDesc desc;
    desc.size = 4;
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, nullptr, 0);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(g_Real->CallsNamed("SetViewMatrix").size(), 0u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    wake.notify_all();
    m_Device->DeleteBuffer(buffer);
    Finish();
    EXPECT_EQ(g_Real->CallsNamed("SetViewMatrix").size(), 1u);
}

TEST_F(GfxDeviceClientTest, SettersThatSkipUnchangedValues)
{
    Create(kGfxThreadingModeThreaded);
    g_Real->ClearCalls();
    m_Device->SetInvertProjectionMatrix(false);
    m_Device->SetInvertProjectionMatrix(true);
    m_Device->SetInvertProjectionMatrix(true);
    Finish();
    EXPECT_EQ(g_Real->CallsNamed("SetInvertProjectionMatrix"), std::vector<std::string>{"SetInvertProjectionMatrix 1"});
}

TEST_F(GfxDeviceClientTest, RecordingCapturesCommandsInEveryClientModeForReplay)
{
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        SCOPED_TRACE(int(mode));
        Create(mode);
        m_Device->FinishRendering();
        g_Real->ClearCalls();
        EXPECT_TRUE(Client()->BeginRecording());
        EXPECT_FALSE(Client()->BeginRecording());
        EXPECT_TRUE(Client()->IsSerializing());
        m_Device->SetViewport(RectInt{1, 2, 3, 4});
        const float color[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
        dynamic_array<uint8_t> recorded(kMemTempAlloc);
        EXPECT_TRUE(Client()->EndRecording(recorded));
        EXPECT_EQ(Client()->IsSerializing(), mode != kGfxThreadingModeNonThreadedClient);
        Finish();
        // Nothing recorded reached the device; a replay by the thread holding the device runs it.
        EXPECT_EQ(g_Real->Names(), std::vector<std::string>{"FinishRendering"});
        g_Real->ClearCalls();
        m_Device->AcquireContextOwnership();
        Client()->GetWorker()->CallRecordedCommands(recorded.data(), uint32_t(recorded.size()));
        m_Device->ReleaseContextOwnership();
        const std::vector<std::string> names = g_Real->Names();
        EXPECT_NE(std::find(names.begin(), names.end(), "SetViewport"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "Clear"), names.end());
        EXPECT_FALSE(Client()->GetWorker()->HasFailed());
        Destroy();
    }
}

TEST_F(GfxDeviceClientTest, RecordingWithATextureCopyIsThrownAwayAndThreadedOnlyCommandsRunAtOnceWithoutAWorker)
{
    for (GfxThreadingMode mode : {kGfxThreadingModeNonThreadedClient, kGfxThreadingModeThreaded})
    {
        SCOPED_TRACE(int(mode));
        Create(mode);
        Finish();
        g_Real->ClearCalls();
        ASSERT_TRUE(Client()->BeginRecording());
        m_Device->SetViewport(RectInt{1, 2, 3, 4});
        m_Device->CopyTexture(1, 2);
        m_Device->AdvanceDynamicBuffersFrame(7); // threaded only
        dynamic_array<uint8_t> recorded(kMemTempAlloc);
        recorded.push_back(1);
        EXPECT_FALSE(Client()->EndRecording(recorded));
        EXPECT_TRUE(recorded.empty());
        EXPECT_EQ(Client()->IsSerializing(), Client()->IsThreaded());
        Finish();
        const std::vector<std::string> names = g_Real->Names();
        const bool ranAtOnce = std::find(names.begin(), names.end(), "AdvanceDynamicBuffersFrame") != names.end();
        EXPECT_EQ(ranAtOnce, mode == kGfxThreadingModeNonThreadedClient);
        EXPECT_EQ(std::find(names.begin(), names.end(), "CopyTexture"), names.end());
        // The next recording starts clean.
        ASSERT_TRUE(Client()->BeginRecording());
        m_Device->SetViewport(RectInt{1, 2, 3, 4});
        EXPECT_TRUE(Client()->EndRecording(recorded));
        EXPECT_FALSE(recorded.empty());
        Destroy();
    }
}

TEST_F(GfxDeviceClientTest, ContextOwnershipHandsTheDeviceToTheCallingThread)
{
    Create(kGfxThreadingModeThreaded);
    m_Device->AcquireContextOwnership();
    EXPECT_FALSE(Client()->IsSerializing());
    EXPECT_TRUE(IsUnderlyingGfxDeviceThread());
    g_Real->ClearCalls();
    m_Device->SetViewport(RectInt{1, 1, 1, 1}); // reaches the real device before returning
    EXPECT_EQ(g_Real->calls, std::vector<std::string>{"SetViewport {1 1 1 1}"});
    m_Device->ReleaseContextOwnership();
    EXPECT_TRUE(Client()->IsSerializing());
    EXPECT_FALSE(IsUnderlyingGfxDeviceThread());

    // Native handles are asked of the real device while this thread holds the context.
    int native = 0;
    g_Real->Answer("GetNativeGfxDevice", static_cast<void*>(&native));
    g_Real->ClearCalls();
    EXPECT_EQ(m_Device->GetNativeGfxDevice(), &native);
    EXPECT_EQ(g_Real->Names(), (std::vector<std::string>{"ReleaseContextOwnership", "SetUnderlyingThread",
                                                         "AcquireContextOwnership", "GetNativeGfxDevice",
                                                         "ReleaseContextOwnership", "AcquireContextOwnership",
                                                         "SetUnderlyingThread"}));
    EXPECT_TRUE(Client()->IsSerializing());
}
} // namespace
