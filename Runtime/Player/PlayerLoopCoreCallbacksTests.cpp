// Tests of the core's loop entries against the recording device: registration, windowed and batch frames,
// the present timings, a lost device, the hook order, behaviour runs, and the frame-pacing table.
#include "Runtime/BaseClasses/ClusterNetworkModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"
#include "Runtime/Player/PlayerLoopTestSupport.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/SplashScreen.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
class PacingScreen : public ScreenManager
{
public:
    int32_t GetWidth() override { return 640; }
    int32_t GetHeight() override { return 480; }
    Resolution GetCurrentResolution() override { return Resolution{640, 480, s_RefreshRate}; }
    static int32_t s_RefreshRate;
};
int32_t PacingScreen::s_RefreshRate = 60;

class FakeVRDevice : public VRDevice
{
public:
    bool pacesFrames = false;
    bool presentsItself = false;
    bool GetPacesFramesItself() override { return pacesFrames; }
    bool GetPresentsItself() override { return presentsItself; }
    bool ShouldShowSplash() override { return false; }
};

class FakeCluster : public ClusterNetworkModuleInterface
{
public:
    bool master = false;
    bool disconnected = false;
    bool IsMasterOfCluster() override { return master; }
    bool IsClusterDisconnected() override { return disconnected; }
};

std::vector<std::string>& HookLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
template <int Hook>
void RecordHook()
{
    HookLog().push_back(std::to_string(Hook));
}
template <int Hook>
void RecordDisplayHook(int32_t display)
{
    HookLog().push_back(std::to_string(Hook) + "@" + std::to_string(display));
}
} // namespace

class PlayerLoopCoreTest : public PlayerLoopTest
{
protected:
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        ResetPlayerLoopCoreState();
        SplashScreen::ResetState();
        m_Services = GetPlayerLoopCoreServices();
        m_Caps = GetGraphicsCaps();
        RegisterCorePlayerLoopCallbacks();
        HookLog().clear();
    }
    void TearDown() override
    {
        SetIsBatchMode(false);
        SetVRDeviceInterface(nullptr);
        SetClusterNetworkModuleInterface(nullptr);
        GetPlayerLoopCoreServices() = m_Services;
        GetGraphicsCaps() = m_Caps;
        SetTargetFrameRate(-1);
        if (m_Quality != nullptr)
        {
            SetGameManagerByIndex(kQualitySettingsSlot, nullptr);
            DeleteObject(m_Quality);
        }
        if (GetScreenManagerOrNull() != nullptr)
            ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        PlayerLoopTest::TearDown();
    }
    // Device calls of a frame, without the state setters and the queries.
    std::vector<std::string> FrameCalls(RecordingGfxDevice& device)
    {
        device.calls.clear();
        PlayerLoopTestClock() += 0.02;
        PlayerLoop();
        std::vector<std::string> calls;
        for (const std::string& call : device.calls)
            if (call.rfind("Set", 0) != 0 && call.rfind("Get", 0) != 0 && call.rfind("Is", 0) != 0 &&
                call.rfind("HandlesFrameEndItself", 0) != 0)
                calls.push_back(call);
        return calls;
    }
    void UseQualityVSync(int32_t vsync)
    {
        if (m_Quality == nullptr)
        {
            m_Quality = static_cast<QualitySettings*>(ProduceObject(
                QualitySettings::GetClassType(), QualitySettings::GetClassType(), 0, kMemBaseObject,
                kCreateObjectDefault));
            SetGameManagerByIndex(kQualitySettingsSlot, m_Quality);
        }
        m_Quality->GetLevelsForEditing().resize_initialized(1);
        m_Quality->GetLevelsForEditing()[0].vSyncCount = vsync;
        m_Quality->SetCurrentIndexForEditing(0);
    }

    PlayerLoopCoreServices m_Services;
    GraphicsCaps m_Caps;
    QualitySettings* m_Quality = nullptr;
};

TEST_F(PlayerLoopCoreTest, RegistrationFillsTheCoresSlotsOnly)
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    int filled = 0;
    for (int slot = 0; slot < kPlayerLoopEntrySlotCount; ++slot)
        filled += *GetPlayerLoopEntrySlot(slot) != nullptr ? 1 : 0;
    EXPECT_EQ(filled, 44);
    EXPECT_EQ(callbacks.Initialization_PlayerUpdateTime, &PlayerLoop_Initialization_PlayerUpdateTime);
    EXPECT_EQ(callbacks.EarlyUpdate_ExecuteMainThreadJobs, &PlayerLoop_EarlyUpdate_ExecuteMainThreadJobs);
    EXPECT_EQ(callbacks.PostLateUpdate_ProfilerEndFrame, &PlayerLoop_PostLateUpdate_ProfilerEndFrame);
    EXPECT_EQ(callbacks.EarlyUpdate_PollPlayerConnection, nullptr);
    EXPECT_EQ(callbacks.PostLateUpdate_UpdateRectTransform, nullptr);
    EXPECT_EQ(callbacks.InvokeOnBeforeRender, &InvokeOnBeforeRenderHook);
    EXPECT_EQ(callbacks.XRFrameStarted, nullptr);
}

TEST_F(PlayerLoopCoreTest, WindowedFramesDrawAndPresentByTiming)
{
    RecordingGfxDevice device;
    // Timing 0: the first frame is presented right after drawing, later ones at the start of the next frame.
    EXPECT_EQ(FrameCalls(device),
              (std::vector<std::string>{"PresentFrameWithArgument -1", "PresentFrame", "ResetFrameStats", "BeginFrame",
                                        "EndAllGeometryJobs", "EndFrame", "PresentFrameWithArgument -1",
                                        "PresentFrame"}));
    EXPECT_FALSE(IsFirstPresentPending());
    EXPECT_EQ(FrameCalls(device), (std::vector<std::string>{"ResetFrameStats", "BeginFrame", "EndAllGeometryJobs",
                                                            "EndFrame"}));
    EXPECT_TRUE(IsFrameReadyToPresent());
    EXPECT_EQ(FrameCalls(device), (std::vector<std::string>{"PresentFrameWithArgument -1", "PresentFrame",
                                                            "ResetFrameStats", "BeginFrame",
                                                            "EndAllGeometryJobs", "EndFrame"}));
    // Timing 1: every frame presents after drawing, and the stats reset at the end of the frame.
    device.presentTiming = kPresentAfterDraw;
    device.Answer("HandlesFrameEndItself", false);
    GetGraphicsCaps().requiresBlitToScreen = true; // no screen manager: the argument stays -1
    EXPECT_EQ(FrameCalls(device),
              (std::vector<std::string>{"BeginFrame", "EndAllGeometryJobs", "AdvanceDynamicBuffersFrame 4",
                                        "CreateDynamicBuffers", "RecycleFinishedGPUFences", "EndFrame",
                                        "PresentFrameWithArgument -1", "PresentFrame", "ResetFrameStats"}));
}

TEST_F(PlayerLoopCoreTest, BatchModeDrawsAndPresentsNothing)
{
    RecordingGfxDevice device;
    static int s_Cleared = 0;
    s_Cleared = 0;
    GetPlayerLoopCoreServices().clearCameraIntermediateRenderers = [] { ++s_Cleared; };
    SetIsBatchMode(true);
    EXPECT_EQ(FrameCalls(device), std::vector<std::string>{"ResetFrameStats"});
    EXPECT_EQ(FrameCalls(device), std::vector<std::string>{"ResetFrameStats"});
    EXPECT_EQ(s_Cleared, 2);
    // With graphics disabled nothing of the graphics entries runs either.
    SetIsBatchMode(false);
    SetPlayerLoopGraphicsEnabled(false);
    EXPECT_EQ(FrameCalls(device), std::vector<std::string>{"ResetFrameStats"});
    SetPlayerLoopGraphicsEnabled(true);
    EXPECT_EQ(s_Cleared, 2);
}

TEST_F(PlayerLoopCoreTest, LostDeviceSkipsTheFrameOnceAndScriptsGoOn)
{
    RecordingGfxDevice device;
    device.Answer("IsValidState", false);
    GetPlayerLoopCallbacks().Update_DirectorUpdate = &RecordPlayerLoopSlot<kPlayerLoopSlot_Update_DirectorUpdate>;
    struct Case
    {
        bool recovers;
        bool restores;
        bool draws;
    };
    // A recovery that answers true but leaves the device lost must not hold the frame: one attempt per frame.
    const Case cases[] = {{false, false, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases)
    {
        device.Answer("IsValidState", false);
        device.Answer("HandleInvalidState", c.recovers);
        if (c.restores)
            device.OnCall("HandleInvalidState", [&device] { device.Answer("IsValidState", true); });
        LogTestCapture capture;
        PlayerLoopTestLog().clear();
        const std::vector<std::string> calls = FrameCalls(device);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "HandleInvalidState"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginFrame"), c.draws ? 1 : 0);
        EXPECT_EQ(PlayerLoopTestLog(), std::vector<std::string>{"Update/DirectorUpdate"});
        if (!c.draws)
        {
            ASSERT_EQ(capture.Entries().size(), 1u);
            EXPECT_EQ(capture.Entries()[0].message,
                      "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            EXPECT_EQ(capture.Entries()[0].type, kLogTypeLog);
        }
    }
}

TEST_F(PlayerLoopCoreTest, HooksRunInTheirPlaces)
{
    RecordingGfxDevice device;
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.UpdateCanvasesBegin = &RecordHook<116>, hooks.UpdateCanvasesEnd = &RecordHook<117>;
    hooks.EmitCanvasGeometryEnd = &RecordHook<118>, hooks.EmitCanvasGeometryBegin = &RecordHook<119>;
    hooks.RenderCanvasesForDisplay = &RecordDisplayHook<120>, hooks.RenderIMGUIForDisplay = &RecordDisplayHook<121>;
    hooks.XRFrameStarted = &RecordHook<122>, hooks.XRFrameComplete = &RecordHook<123>;
    hooks.XRFramePostPresent = &RecordHook<124>, hooks.NativeInputFrameStarted = &RecordHook<125>;
    hooks.InvokeOnBeforeRender = &RecordHook<126>, hooks.UnusedFrameStarted = &RecordHook<127>;
    hooks.TextRenderingCleanupCache = &RecordHook<128>;
    GetPlayerLoopCoreServices().displayCount = [] { return 3; };
    GetPlayerLoopCoreServices().isDisplayActive = [](int32_t display) { return display != 1; };
    PlayerLoop();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"128", "122", "127", "125", "126", "116", "117", "119", "118",
                                                   "120@0", "121@0", "120@2", "121@2", "123", "124"}));
}

TEST_F(PlayerLoopCoreTest, BehaviourPassesRunInTheirPhases)
{
    GameObject* go = CreateGameObject(CoreString("B"), "Transform", nullptr);
    TestBehaviour* behaviour = static_cast<TestBehaviour*>(ProduceObject(
        TestBehaviour::GetClassType(), TestBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    go->AppendComponent(behaviour);
    BehaviourListNode fixedNode(behaviour), lateNode(behaviour);
    GetFixedUpdateBehaviourManager().AddBehaviour(fixedNode, 0);
    GetLateUpdateBehaviourManager().AddBehaviour(lateNode, 0);
    GameObjectEventLog().clear();
    PlayerLoop(); // first frame after a reset: one fixed step
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"B:FixedUpdate", "B:Update", "B:LateUpdate"}));
    fixedNode.Unlink();
    lateNode.Unlink();
    DestroyObjectImmediate(go);
}

TEST_F(PlayerLoopCoreTest, FramePacingTable)
{
    static double s_Slept = 0.0;
    m_Time->SetEngineClock([] { return PlayerLoopTestClock(); },
                           [](double seconds) {
                               s_Slept = seconds;
                               PlayerLoopTestClock() += seconds;
                           });
    SetScreenManagerFactory([]() -> ScreenManager* { return new PacingScreen(); });
    InitScreenManager();
    FakeVRDevice vr;
    struct Case
    {
        const char* name;
        int32_t vsync; // -1: no quality settings
        int32_t refresh;
        int32_t maxVSync;
        int32_t targetFrameRate;
        bool vr, vrPaces;
        float effective;
        double waitedFor; // 0: no wait
    };
    const Case cases[] = {
        {"vsync 2 at 60 Hz, supported", 2, 60, 2, -1, false, false, 30.0f, 0.0},
        {"vsync 2 unsupported waits", 2, 60, 1, -1, false, false, 30.0f, 1.0 / 30.0 - 0.0001},
        {"vsync 1 without a refresh rate", 1, 0, 0, -1, false, false, 60.0f, 1.0 / 60.0 - 0.0001},
        {"vsync 0, target 30", 0, 60, 2, 30, false, false, 30.0f, 1.0 / 30.0 - 0.0001},
        {"unlimited waits at 1000", 0, 60, 2, -1, false, false, -1.0f, 1.0 / 1000.0 - 0.0001},
        {"5000 is clamped", 0, 60, 2, 5000, false, false, 1000.0f, 1.0 / 1000.0 - 0.0001},
        {"no quality settings", -1, 60, 2, 50, false, false, 50.0f, 1.0 / 50.0 - 0.0001},
        {"VR pacing itself", 3, 60, 4, 40, true, true, 40.0f, 0.0},
        {"VR not pacing", 0, 60, 4, 40, true, false, 40.0f, 1.0 / 40.0 - 0.0001},
    };
    for (const Case& c : cases)
    {
        if (c.vsync >= 0)
            UseQualityVSync(c.vsync);
        else if (m_Quality != nullptr)
        {
            SetGameManagerByIndex(kQualitySettingsSlot, nullptr);
            DeleteObject(m_Quality);
            m_Quality = nullptr;
        }
        PacingScreen::s_RefreshRate = c.refresh;
        GetGraphicsCaps().maxVSyncCount = c.maxVSync;
        SetTargetFrameRate(c.targetFrameRate);
        vr.pacesFrames = c.vrPaces;
        SetVRDeviceInterface(c.vr ? &vr : nullptr);
        EXPECT_EQ(GetEffectiveTargetFrameRate(), c.effective) << c.name;
        PlayerUpdateTime(); // starts the schedule
        s_Slept = 0.0;
        PlayerLoopTestClock() += 0.0001;
        const int32_t frames = m_Time->GetFrameCount();
        PlayerUpdateTime();
        EXPECT_NEAR(s_Slept, c.waitedFor > 0.0 ? c.waitedFor - 0.0001 : 0.0, 1e-9) << c.name;
        EXPECT_EQ(m_Time->GetFrameCount(), frames + 1) << c.name;
    }
    // A cluster node whose two queries answer false leaves time alone.
    SetVRDeviceInterface(nullptr);
    FakeCluster cluster;
    SetClusterNetworkModuleInterface(&cluster);
    const int32_t frames = m_Time->GetFrameCount();
    PlayerUpdateTime();
    EXPECT_EQ(m_Time->GetFrameCount(), frames);
    cluster.master = true;
    PlayerUpdateTime();
    EXPECT_EQ(m_Time->GetFrameCount(), frames + 1);
}

TEST_F(PlayerLoopCoreTest, VRDeviceThatPresentsItselfIsNotPresentedFor)
{
    RecordingGfxDevice device;
    FakeVRDevice vr;
    vr.presentsItself = true;
    SetVRDeviceInterface(&vr);
    const std::vector<std::string> calls = FrameCalls(device);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "PresentFrameWithArgument -1"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginFrame"), 1);
}
