#include "Runtime/GfxDevice/GfxDeviceFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
std::vector<std::string> g_Steps;
std::vector<int32_t> g_BuildList;
bool g_HasBuildSettings = true;
std::vector<int> g_Accepted; // renderers whose construction succeeds

GfxDevice* ConstructForTest(int renderer)
{
    g_Steps.push_back("construct " + std::to_string(renderer));
    for (int accepted : g_Accepted)
        if (accepted == renderer)
        {
            RecordingGfxDevice* device = new RecordingGfxDevice(false);
            device->SetRenderer(GfxDeviceRenderer(renderer));
            return device;
        }
    return nullptr;
}

int32_t BuildList(int32_t* out, int32_t capacity)
{
    if (!g_HasBuildSettings)
        return -1;
    for (int32_t i = 0; i < int32_t(g_BuildList.size()) && i < capacity; ++i)
        out[i] = g_BuildList[i];
    return int32_t(g_BuildList.size());
}

// Holds the command line, the boot options, the services and the device globals for one test.
class GfxDeviceFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Steps.clear();
        g_BuildList.clear();
        g_Accepted.clear();
        g_HasBuildSettings = true;
        SetGfxDeviceConstructorForTests(&ConstructForTest);
        m_SavedServices = GetGfxDeviceServices();
        GfxDeviceServices& services = GetGfxDeviceServices();
        services.getBuildGraphicsAPIs = &BuildList;
        services.createRenderTextureIdMap = [] { g_Steps.push_back("id map"); };
        services.destroyRenderTextureIdMap = [] { g_Steps.push_back("destroy id map"); };
        services.createGpuFenceManager = [] { g_Steps.push_back("fences"); };
        services.destroyGpuFenceManager = [] { g_Steps.push_back("destroy fences"); };
        services.setBackBufferActive = [] { g_Steps.push_back("back buffer active"); };
        GetEngineCallbacks().beforeGfxDeviceCreated.Register(&BeforeCreation);
        GetEngineCallbacks().graphicsCapabilitiesSetup.Register(&CapsFinished);
        SetArguments({});
    }
    void TearDown() override
    {
        if (HasGfxDevice())
            DestroyGfxDevice();
        GetEngineCallbacks().beforeGfxDeviceCreated.Unregister(&BeforeCreation);
        GetEngineCallbacks().graphicsCapabilitiesSetup.Unregister(&CapsFinished);
        GetGfxDeviceServices() = m_SavedServices;
        SetGfxDeviceConstructorForTests(nullptr);
        SetForcedGfxRenderer(-1);
        SetUnderlyingGfxDevice(nullptr);
        SetupCommandLine(0, nullptr);
        const char* none[] = {"player"};
        InitBootConfigFromCommandLine(none, 1);
        GetPlayerLoopCallbacks().PreLateUpdate_EndGraphicsJobsLate = nullptr;
        GetGraphicsCaps() = m_Caps;
    }
    void SetArguments(std::vector<std::string> arguments)
    {
        m_CommandLine.Set(std::move(arguments));
        std::vector<const char*> constArgv(m_CommandLine.Argv().begin(), m_CommandLine.Argv().end() - 1);
        InitBootConfigFromCommandLine(constArgv.data(), int(constArgv.size()));
    }
    static void BeforeCreation() { g_Steps.push_back("before creation"); }
    static void CapsFinished() { g_Steps.push_back("caps finished"); }

    GfxTestCommandLine m_CommandLine;
    GfxDeviceServices m_SavedServices;
    GraphicsCaps m_Caps = GetGraphicsCaps();
};
} // namespace

TEST_F(GfxDeviceFactoryTest, ForcedRendererIsTriedFirstThenTheDeviceIsFinished)
{
    SetArguments({"-force-gfx-direct"});
    g_BuildList = {21, 17};
    g_Accepted = {17, 21};
    SetForcedGfxRenderer(17);
    LogTestCapture capture;
    GfxDevice* device = CreateGfxDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), 17);
    EXPECT_EQ(&GetGfxDevice(), device);
    EXPECT_EQ(GetUnderlyingGfxDevice(), device);
    EXPECT_TRUE(IsUnderlyingGfxDeviceThread());
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"before creation", "construct 17", "caps finished", "id map",
                                                 "back buffer active"}));
    EXPECT_TRUE(capture.Contains("Forcing GfxDevice: OpenGL Core\n"));
    EXPECT_EQ(GetPlayerLoopCallbacks().PreLateUpdate_EndGraphicsJobsLate,
              &PlayerLoop_PreLateUpdate_EndGraphicsJobsLate);

    g_Steps.clear();
    DestroyGfxDevice();
    EXPECT_FALSE(HasGfxDevice());
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"destroy id map", "destroy fences"}));
}

TEST_F(GfxDeviceFactoryTest, ForcedRendererMissingFromTheBuildStopsCreation)
{
    g_BuildList = {17};
    g_Accepted = {17, 21};
    SetForcedGfxRenderer(21);
    LogTestCapture capture;
    EXPECT_EQ(CreateGfxDevice(), nullptr);
    EXPECT_TRUE(
        capture.HasEntry("Forced GfxDevice 'Vulkan' was not built from editor, shaders will not be available\n"));
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"before creation"})); // neither the build list nor the fallback

    // Given "force-gfx-without-build", the forced renderer is tried after the error.
    SetArguments({"-force-gfx-without-build"});
    g_Steps.clear();
    GfxDevice* device = CreateGfxDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), 21);
}

TEST_F(GfxDeviceFactoryTest, BuildListInOrderThenOpenGLCoreAsLastResort)
{
    SetArguments({"-force-gfx-jobs", "native"});
    g_BuildList = {99, -5, 21, 8};
    g_Accepted = {17};
    GfxDevice* device = CreateGfxDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), 17);
    // Unknown values are skipped; each failure restores the chosen mode; the last resort turns 4 into 3.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"before creation", "construct 21", "construct 8", "construct 17",
                                                 "caps finished", "id map", "back buffer active"}));
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeClientWorkerJobs);
    DestroyGfxDevice();

    g_Accepted = {};
    g_Steps.clear();
    EXPECT_EQ(CreateGfxDevice(), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirectNativeJobs);
    EXPECT_FALSE(HasGfxDevice());
}

TEST_F(GfxDeviceFactoryTest, ForcedNullDeviceSkipsTheBuildCheckAndPrintsItsCaps)
{
    SetGfxDeviceConstructorForTests(nullptr);
    g_HasBuildSettings = false;
    SetForcedGfxRenderer(4);
    LogTestCapture capture;
    GfxDevice* device = CreateGfxDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererNull);
    // The chosen threading mode decides whether a client stands in front of the device.
    const GfxThreadingMode mode = GetGfxThreadingMode();
    std::string clientLine;
    if (mode == kGfxThreadingModeNonThreadedClient)
        clientLine = "GfxDevice: creating device client; threaded=0\n";
    else if (mode == kGfxThreadingModeThreaded || mode == kGfxThreadingModeClientWorkerJobs)
        clientLine = "GfxDevice: creating device client; threaded=1\n";
    EXPECT_EQ(capture.All(), "Forcing GfxDevice: Null\n" + clientLine +
                                 "NullGfxDevice:\n    Version:  NULL 1.0 [1.0]\n"
                                 "    Renderer: Null Device\n    Vendor:   Tolvo Technologies\n");
    EXPECT_STREQ(GetGraphicsCaps().rendererString.c_str(), "Null Device");
    EXPECT_STREQ(GetGraphicsCaps().vendorString.c_str(), "Tolvo Technologies");
    EXPECT_STREQ(GetGraphicsCaps().driverVersionString.c_str(), "1.0");
    DestroyGfxDevice();
    EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
}

TEST_F(GfxDeviceFactoryTest, GpuFencesOnlyWhenTheCapsSupportThem)
{
    g_BuildList = {17};
    g_Accepted = {17};
    void (*supportFences)() = [] { GetGraphicsCaps().supportsGPUFence = true; };
    GetEngineCallbacks().graphicsCapabilitiesSetup.Register(supportFences);
    EXPECT_NE(CreateGfxDevice(), nullptr);
    GetEngineCallbacks().graphicsCapabilitiesSetup.Unregister(supportFences);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"before creation", "construct 17", "caps finished", "id map",
                                                 "fences", "back buffer active"}));
}

TEST(GfxDeviceThreading, AdjustmentPerRenderer)
{
    const struct
    {
        GfxThreadingMode mode;
        int renderer;
        GfxThreadingMode expected;
    } cases[] = {
        {kGfxThreadingModeDirectNativeJobs, 17, kGfxThreadingModeClientWorkerJobs},
        {kGfxThreadingModeDirectNativeJobs, 8, kGfxThreadingModeThreaded},
        {kGfxThreadingModeDirectNativeJobs, 11, kGfxThreadingModeThreaded},
        {kGfxThreadingModeClientWorkerJobs, 11, kGfxThreadingModeThreaded},
        {kGfxThreadingModeDirectNativeJobs, 21, kGfxThreadingModeDirectNativeJobs},
        {kGfxThreadingModeClientWorkerJobs, 21, kGfxThreadingModeClientWorkerJobs},
        {kGfxThreadingModeThreaded, 4, kGfxThreadingModeThreaded},
        {kGfxThreadingModeThreaded, 0, kGfxThreadingModeDirect},
        {kGfxThreadingModeDirectNativeJobs, 19, kGfxThreadingModeDirect},
        {kGfxThreadingModeNonThreadedClient, 17, kGfxThreadingModeNonThreadedClient},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustThreadingModeForRenderer(c.mode, c.renderer), c.expected) << c.mode << " " << c.renderer;
}

TEST_F(GfxDeviceFactoryTest, CommandLineForcesTheRenderer)
{
    const struct
    {
        std::vector<std::string> arguments;
        int renderer, level;
    } cases[] = {
        {{"-force-glcore42", "-force-vulkan"}, 21, 9},
        {{"-force-glcore33", "-force-glcore45"}, 17, 6},
        {{"-force-opengl"}, 17, 12},
        {{"-force-glcore"}, 17, 12},
        {{"-force-vulkan"}, 21, 0},
    };
    for (const auto& c : cases)
    {
        SetForcedGfxRenderer(-1);
        SetArguments(c.arguments);
        ParseGfxDeviceOptions();
        EXPECT_EQ(GetForcedGfxRenderer(), c.renderer) << c.arguments[0];
        if (c.level != 0)
        {
            EXPECT_EQ(GetRequestedGLCoreLevel(), c.level) << c.arguments[0];
        }
    }
}

TEST_F(GfxDeviceFactoryTest, EndOfGraphicsJobsRunsOnlyForDevicesThatDoNotEndFramesThemselves)
{
    RecordingGfxDevice device;
    GetGfxDeviceServices().getDynamicBuffersFrameNumber = [] { return int32_t(42); };
    GetGfxDeviceServices().processGpuFences = [] { g_Steps.push_back("process fences"); };
    PlayerLoop_PreLateUpdate_EndGraphicsJobsLate();
    EXPECT_EQ(device.Names(), (std::vector<std::string>{"HandlesFrameEndItself"}));
    device.Answer("HandlesFrameEndItself", false);
    device.ClearCalls();
    PlayerLoop_PreLateUpdate_EndGraphicsJobsLate();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"HandlesFrameEndItself", "WaitOnJobFences",
                                                      "AdvanceDynamicBuffersFrame 42", "CreateDynamicBuffers"}));
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"process fences"}));
}

TEST_F(GfxDeviceFactoryTest, ReloadGraphicsResourcesInBitOrder)
{
    GetGfxDeviceServices().reloadAllTextures = [] { g_Steps.push_back("textures"); };
    GetGfxDeviceServices().restoreActiveRenderTargets = [] { g_Steps.push_back("targets"); };
    LogTestCapture capture;
    ReloadGraphicsResources(7);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"textures", "targets"}));
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Cannot reload shaders on this platform"}));
}

TEST(GfxDeviceGlobals, EachThreadSeesItsOwnDevice)
{
    NullGfxDevice main, worker;
    SetGfxDevice(&main);
    GfxDevice* seenOnWorker = nullptr;
    GfxDevice* fallbackOnWorker = nullptr;
    bool mainCurrentOnWorker = true;
    std::thread thread([&] {
        fallbackOnWorker = GetGfxDeviceOrMain(); // no device of its own yet: the main device
        SetThreadGfxDevice(&worker);
        seenOnWorker = GetCurrentThreadGfxDevice();
        mainCurrentOnWorker = IsMainGfxDeviceCurrent();
        SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    });
    thread.join();
    EXPECT_EQ(fallbackOnWorker, &main);
    EXPECT_EQ(seenOnWorker, &worker);
    EXPECT_FALSE(mainCurrentOnWorker);
    EXPECT_EQ(&GetGfxDevice(), &main);
    EXPECT_TRUE(IsMainGfxDeviceCurrent());
    EXPECT_FALSE(IsUnderlyingGfxDeviceThread());
    SetGfxDevice(nullptr);
    EXPECT_FALSE(HasGfxDevice());
}
