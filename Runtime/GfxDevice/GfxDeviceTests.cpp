#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/ShaderProgramData.h"

namespace
{
// Keeps the capability record of the process as it was around a test.
class GfxDeviceTest : public ::testing::Test
{
protected:
    void TearDown() override { GetGraphicsCaps() = m_Caps; }
    GraphicsCaps m_Caps = GetGraphicsCaps();
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Vector4f Transform(const Matrix4x4f& m, float x, float y, float z)
{
    Vector4f out;
    out.x = m.m_Data[0] * x + m.m_Data[4] * y + m.m_Data[8] * z + m.m_Data[12];
    out.y = m.m_Data[1] * x + m.m_Data[5] * y + m.m_Data[9] * z + m.m_Data[13];
    out.z = m.m_Data[2] * x + m.m_Data[6] * y + m.m_Data[10] * z + m.m_Data[14];
    out.w = m.m_Data[3] * x + m.m_Data[7] * y + m.m_Data[11] * z + m.m_Data[15];
    return out;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

int g_PluginCalls = 0;
void PluginCallback(int32_t eventId)
{
    g_PluginCalls = g_PluginCalls * 100 + eventId;
}
} // namespace

TEST_F(GfxDeviceTest, IdsCountUpFromTheirFirstValues)
{
    NullGfxDevice device;
    const TextureID first = device.CreateTextureID();
    EXPECT_GE(first, 11u); // ids 1-10 are never handed out
    EXPECT_EQ(device.CreateTextureID(), first + 1);
    const uint32_t buffer = device.CreateBufferID();
    EXPECT_GE(buffer, 1u);
    EXPECT_EQ(device.CreateBufferID(), buffer + 1);
}

TEST_F(GfxDeviceTest, BaseDefaultsOfAMinimalBackEnd)
{
    NullGfxDevice device;
    EXPECT_EQ(device.CreateGPUSkinningInfo(), nullptr);
    EXPECT_EQ(device.CreateComputeProgram(nullptr, 0), nullptr);
    EXPECT_EQ(device.CreateTimerQuery(), nullptr);
    EXPECT_FALSE(device.HasRandomWriteTargets());
    const GfxTileSize tile = device.CreateSparseTexture(11, 64, 64, 8, 1);
    EXPECT_EQ(tile.width, 1);
    EXPECT_EQ(tile.height, 1);
    EXPECT_EQ(device.GetMaxGraphicsJobs(), 128);
    EXPECT_EQ(device.GetDefaultHDRRenderTextureFormat(), 2);
    EXPECT_TRUE(device.HandlesFrameEndItself());
    uint32_t handle = 7;
    device.ReservedHandleRelease(handle);
    EXPECT_EQ(handle, 0u);
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    EXPECT_EQ(device.GetNativeRenderSurfacePointer(back), back);
    device.DestroyGpuProgram(nullptr);
}

TEST_F(GfxDeviceTest, PluginCallbackIsBracketedByStateInvalidation)
{
    RecordingGfxDevice device(false);
    g_PluginCalls = 0;
    device.IssuePluginEventCallback(&PluginCallback, 5);
    EXPECT_EQ(g_PluginCalls, 5);
    EXPECT_EQ(device.Names(), (std::vector<std::string>{"IssuePluginEventCallback", "BeforePluginRender",
                                                        "InvalidateState", "AfterPluginRender", "InvalidateState"}));
    EXPECT_EQ(device.GetForceCullMode(), -1);
}

TEST_F(GfxDeviceTest, RefCountedResourceIsFreedWithTheLastReference)
{
    struct Counted : GfxRefCountedObject
    {
        explicit Counted(bool* destroyed) : GfxRefCountedObject(kMemGfxDevice), m_Destroyed(destroyed) {}
        ~Counted() override { *m_Destroyed = true; }
        bool* m_Destroyed;
    };
    NullGfxDevice device;
    bool destroyed = false;
    Counted* object = TOLVO_NEW(Counted, kMemGfxDevice)(&destroyed);
    object->Retain();
    device.ReleaseRefCountedResource(object);
    EXPECT_FALSE(destroyed);
    device.ReleaseRefCountedResource(object);
    EXPECT_TRUE(destroyed);
}

TEST_F(GfxDeviceTest, ViewMatrixResetsTheWorldAndDerivesTheBuiltins)
{
    NullGfxDevice device;
    device.SetWorldMatrix(Translation(5, 6, 7));
    const Matrix4x4f view = Translation(1, 2, 3);
    device.SetViewMatrix(view);
    EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), Matrix4x4f::Identity()));
    const Matrix4x4f* builtins = device.GetBuiltinMatrixParams();
    EXPECT_TRUE(SameMatrix(builtins[kBuiltinMatrixView], view));
    EXPECT_FLOAT_EQ(builtins[kBuiltinMatrixInverseView].m_Data[12], -1.0f);
    EXPECT_EQ(device.GetTransformChangedBits() & 1u, 1u);
    device.SetWorldMatrix(Translation(0, 0, 10));
    EXPECT_FLOAT_EQ(device.GetWorldViewMatrix().m_Data[14], 13.0f);
}

TEST_F(GfxDeviceTest, ProjectionIsKeptAsPassedAndAdjustedForTheDevice)
{
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    GetGraphicsCaps().usesReverseZ = false;
    RecordingGfxDevice device(false);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 100.0f);
    device.SetProjectionMatrix(projection);
    EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), projection));
    const Matrix4x4f& adjusted = device.GetBuiltinMatrixParams()[kBuiltinMatrixProjection];
    const Vector4f nearPoint = Transform(adjusted, 0, 0, -0.5f), farPoint = Transform(adjusted, 0, 0, -100.0f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-5);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5);
    EXPECT_EQ(device.GetTransformChangedBits() & 2u, 2u);
}

TEST_F(GfxDeviceTest, DeviceProjectionAdjustmentTable)
{
    struct Case
    {
        bool openGL, reverseZ, invertY;
        float nearDepth, farDepth, ySign;
    };
    const Case cases[] = {
        {true, false, true, -1.0f, 1.0f, 1.0f}, // GL conventions, forward depth: untouched even when inverting Y
        {true, true, false, 1.0f, -1.0f, 1.0f},
        {false, false, false, 0.0f, 1.0f, 1.0f},
        {false, true, false, 1.0f, 0.0f, 1.0f},
        {false, false, true, 0.0f, 1.0f, -1.0f},
    };
    NullGfxDevice device;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 50.0f);
    for (const Case& c : cases)
    {
        GetGraphicsCaps().usesReverseZ = c.reverseZ;
        Matrix4x4f m = projection;
        device.CalculateDeviceProjectionMatrix(m, c.openGL, c.invertY);
        const Vector4f nearPoint = Transform(m, 0, 1, -1.0f), farPoint = Transform(m, 0, 0, -50.0f);
        EXPECT_NEAR(nearPoint.z / nearPoint.w, c.nearDepth, 1e-5) << c.openGL << c.reverseZ << c.invertY;
        EXPECT_NEAR(farPoint.z / farPoint.w, c.farDepth, 1e-5) << c.openGL << c.reverseZ << c.invertY;
        EXPECT_FLOAT_EQ(nearPoint.y / nearPoint.w, c.ySign);
        if (c.openGL && !c.reverseZ)
        {
            EXPECT_TRUE(SameMatrix(m, projection));
        }
    }
}

TEST_F(GfxDeviceTest, InvertProjectionTogglesOnlyOnChange)
{
    RecordingGfxDevice device(false);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 10.0f);
    GfxDevice& base = device;
    base.GfxDevice::SetProjectionMatrix(projection);
    const Matrix4x4f before = device.GetBuiltinMatrixParams()[kBuiltinMatrixProjection];
    device.ClearRenderStateChanged();
    device.GfxDevice::SetInvertProjectionMatrix(false);
    EXPECT_FALSE(device.IsRenderStateChanged());
    device.GfxDevice::SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device.IsRenderStateChanged());
    EXPECT_EQ(device.GetContextData().builtins.vectors[kBuiltinVectorProjectionParams].x, -1.0f);
    EXPECT_EQ(device.GetBuiltinMatrixParams()[kBuiltinMatrixProjection].m_Data[5], -before.m_Data[5]);
    device.GfxDevice::SetInvertProjectionMatrix(false);
    EXPECT_TRUE(SameMatrix(device.GetBuiltinMatrixParams()[kBuiltinMatrixProjection], before));
}

TEST_F(GfxDeviceTest, ContextBlockCopiesBetweenDevices)
{
    NullGfxDevice source, destination;
    source.SetViewMatrix(Translation(4, 5, 6));
    source.SetGlobalDepthBias(1.5f, 2.5f);
    destination.CopyContextDataFrom(source);
    EXPECT_TRUE(SameMatrix(destination.GetViewMatrix(), source.GetViewMatrix()));
    float bias = 0, slope = 0;
    destination.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.5f);
    EXPECT_EQ(slope, 2.5f);
}

TEST_F(GfxDeviceTest, FrameStatisticsResetSaveAndScreenParameters)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenMemory, 49152u);
    stats.SetScreenParameters(1920, 1080, -1, -1, -1);
    EXPECT_EQ(stats.screenMemory, 1920u * 1080u * 12u);
    stats.SetScreenParameters(100, 10, 2, -1, 0);
    EXPECT_EQ(stats.screenMemory, 100u * 10u * 6u);

    NullGfxDevice device;
    device.CountSetPassCall();
    device.GetFrameStats().counters.drawCalls = 9;
    device.SaveFrameStats();
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().setPassCalls, 0u);
    EXPECT_EQ(device.GetFrameStats().screenWidth, 64);
    device.RestoreFrameStats();
    EXPECT_EQ(device.GetFrameStats().setPassCalls, 1u);
    EXPECT_EQ(device.GetFrameStats().counters.drawCalls, 9);
}

TEST_F(GfxDeviceTest, SurfacesAreCreatedFlaggedAndDestroyed)
{
    GetGraphicsCaps().hasMemorylessRenderTextures = true;
    RecordingGfxDevice device(false);
    device.Answer("CreateColorSurfacePlatform", false);
    RenderSurfaceHandle failed = device.CreateRenderColorSurface(11, 32, 16, 1, 1, 2, 8, 0x2000 | 0x100);
    EXPECT_EQ(failed->flags, 0x2000u | 0x100u | 0x40u);
    EXPECT_EQ(failed->loadAction, kGfxLoadActionDontCare);
    EXPECT_EQ(failed->storeAction, kGfxStoreActionDontCare);
    EXPECT_EQ(failed->colorSurface, 1);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(11, 32, 16, 4, 1, 2, 142, 0);
    EXPECT_EQ(depth->colorSurface, 0);
    EXPECT_EQ(depth->samples, 4);
    RenderSurfaceBase* clone = device.CreateRenderSurfaceForTexture(12, *depth);
    EXPECT_EQ(clone->textureID, 12u);
    EXPECT_EQ(clone->width, 32);
    device.DestroyRenderSurface(failed);
    device.DestroyRenderSurface(depth);
    device.DestroyRenderSurface(clone);
    EXPECT_EQ(failed, nullptr);
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    device.DestroyRenderSurface(back);
    EXPECT_EQ(back, device.GetBackBufferColorSurface());
    EXPECT_EQ(device.CallsNamed("DestroyRenderSurfacePlatform").size(), 3u);
}

TEST(GfxDeviceHelpers, FlipsRendererNamesAndAntiAliasingIndices)
{
    RectInt rect{0, 10, 50, 30};
    FlipRectInHeight(100, rect);
    EXPECT_EQ(rect, (RectInt{0, 60, 50, 30}));
    RectInt outside{0, 90, 50, 30};
    FlipRectInHeight(100, outside);
    EXPECT_EQ(outside, (RectInt{0, 0, 50, 10}));
    RenderSurfaceBase surface = {};
    surface.height = 100;
    RectInt untouched{0, 10, 50, 30};
    FlipRectForSurface(surface, untouched);
    EXPECT_EQ(untouched.y, 10);
    surface.flags = kSurfaceCreateFlipped;
    FlipRectForSurface(surface, untouched);
    EXPECT_EQ(untouched.y, 60);

    EXPECT_STREQ(GetGfxDeviceRendererName(4), "Null");
    EXPECT_STREQ(GetGfxDeviceRendererName(17), "OpenGL Core");
    EXPECT_STREQ(GetGfxDeviceRendererName(0), "");
    EXPECT_STREQ(GetGfxDeviceRendererName(24), "Unknown device type");
    EXPECT_STREQ(GetGfxDeviceRendererName(-3), "Unknown device type");
    const int samples[][2] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 0}, {0, 0}};
    for (const auto& c : samples)
        EXPECT_EQ(GetAntiAliasingIndex(c[0]), c[1]) << c[0];
}

TEST(GfxDeviceSlots, ListHoldsEverySlotOnceInOrderWithFiftyEightPure)
{
    int expected = 2, pure = 0;
    bool ordered = true;
#define TOLVO_COUNT_SLOT(slot, command, route, base, value, Result, Name, Parameters, Arguments)                 \
    ordered = ordered && slot == expected++;                                                                     \
    pure += std::strcmp(#base, "PURE") == 0;
    TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_COUNT_SLOT)
    EXPECT_TRUE(ordered);
    EXPECT_EQ(expected, kGfxDeviceSlotCount);
    TOLVO_THREADABLE_GFX_DEVICE_SLOT_LIST(TOLVO_COUNT_SLOT)
#undef TOLVO_COUNT_SLOT
    EXPECT_TRUE(ordered);
    EXPECT_EQ(expected, kThreadableGfxDeviceSlotCount);
    EXPECT_EQ(pure, 58);
}

TEST(GfxDeviceSlots, NamesAndRoutesForLogsAndTheThreadedDevice)
{
    EXPECT_STREQ(GetGfxCommandName(10017), "SetWorldMatrix");
    EXPECT_STREQ(GetGfxCommandName(10094), "PresentFrame");
    EXPECT_STREQ(GetGfxCommandName(10191), "EndRenderPassImpl");
    EXPECT_EQ(GetGfxCommandName(10021), nullptr); // an id no slot writes
    EXPECT_EQ(GetGfxCommandName(0), nullptr);
    EXPECT_EQ(GetGfxCommandName(99999), nullptr);
    ASSERT_NE(GetGfxDeviceSlotInfo(159), nullptr);
    EXPECT_STREQ(GetGfxDeviceSlotInfo(159)->name, "FinishRendering");
    EXPECT_EQ(GetGfxDeviceSlotInfo(159)->route, kGfxSlotRouteSYNC);
    EXPECT_STREQ(GetGfxDeviceSlotInfo(271)->name, "SetShadersThreadable");
    EXPECT_EQ(GetGfxDeviceSlotInfo(1), nullptr);
    EXPECT_EQ(GetGfxDeviceSlotInfo(272), nullptr);
}

TEST_F(GfxDeviceTest, WorldMatrixAndTypeSetsTheOddNegativeScale)
{
    RecordingGfxDevice device(false);
    device.SetWorldMatrixAndType(Translation(1, 0, 0), 4);
    device.SetWorldMatrixAndType(Translation(2, 0, 0), 3);
    EXPECT_EQ(device.CallsNamed("SetOddNegativeScale"),
              (std::vector<std::string>{"SetOddNegativeScale 1", "SetOddNegativeScale 0"}));
    EXPECT_FLOAT_EQ(device.GetWorldMatrix().m_Data[12], 2.0f);
    EXPECT_EQ(device.records.front().slot, 28);
}

TEST_F(GfxDeviceTest, XREventsReachTheXRDeviceWhenOneIsLoaded)
{
    struct XR : VRDevice
    {
        bool GetPacesFramesItself() override { return false; }
        bool GetPresentsItself() override { return false; }
        bool ShouldShowSplash() override { return false; }
        void IssueGraphicsEvent(int32_t kind, intptr_t data) override { events.push_back({kind, data}); }
        std::vector<std::pair<int32_t, intptr_t>> events;
    } xr;
    NullGfxDevice device;
    device.IssueXREvent(1, 5); // no XR device: nothing
    SetVRDeviceInterface(&xr);
    IssueXREventOnDevice(device, 7, 9);
    SetVRDeviceInterface(nullptr);
    EXPECT_EQ(xr.events, (std::vector<std::pair<int32_t, intptr_t>>{{7, 9}}));
}

TEST(GfxDeviceUnderlying, ShadersChooseTheirProgramDataByTheUnderlyingDevicesRenderer)
{
    GfxDevice* previous = GetUnderlyingGfxDevice();
    NullGfxDevice device;
    device.SetRenderer(kGfxRendererOpenGLCore);
    SetUnderlyingGfxDevice(&device);
    const uint32_t platforms[] = {5, 15};
    EXPECT_EQ(GetUnderlyingRendererKind(), kGfxRendererOpenGLCore);
    EXPECT_EQ(FindShaderBlobPlatformIndex(platforms, 2), 1u);
    SetUnderlyingGfxDevice(nullptr);
    EXPECT_EQ(GetUnderlyingRendererKind(), kGfxRendererNull);
    SetUnderlyingGfxDevice(previous);
}
