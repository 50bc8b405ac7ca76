// The device suite: the same cases on every back end this build can create (null and recording devices now;
// the OpenGL device on llvmpipe and the Vulkan device on lavapipe join the table when they exist). A back end
// skips a case through its row of the skip table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
struct BackEnd
{
    const char* name;
    std::function<std::unique_ptr<GfxDevice>()> create;
    std::set<std::string> skips;
};

const BackEnd kBackEnds[] = {
    {"Null", [] { return std::unique_ptr<GfxDevice>(new NullGfxDevice()); }, {}},
    {"Recording", [] { return std::unique_ptr<GfxDevice>(new RecordingGfxDevice(false)); }, {}},
};

class GfxDeviceSuite : public ::testing::TestWithParam<BackEnd>
{
protected:
    void SetUp() override
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string name = test.substr(0, test.find('/'));
        if (GetParam().skips.count(name) != 0)
            GTEST_SKIP() << GetParam().name << " does not support " << name;
        m_Device = GetParam().create();
    }
    void TearDown() override { GetGraphicsCaps() = m_Caps; }

    RenderSurfaceHandle Color(int32_t width = 64, int32_t height = 64, int32_t samples = 1)
    {
        const TextureID texture = m_Device->CreateTextureID();
        return Keep(m_Device->CreateRenderColorSurface(texture, width, height, samples, 1, 2, 8, 0));
    }
    RenderSurfaceHandle Depth(int32_t width = 64, int32_t height = 64, int32_t samples = 1)
    {
        const TextureID texture = m_Device->CreateTextureID();
        return Keep(m_Device->CreateRenderDepthSurface(texture, width, height, samples, 1, 2, 142, 0));
    }
    RenderSurfaceHandle Keep(RenderSurfaceHandle surface)
    {
        m_Surfaces.push_back(std::shared_ptr<RenderSurfaceBase>(surface, [this](RenderSurfaceBase* s) {
            m_Device->DestroyRenderSurface(s);
        }));
        return surface;
    }
    RecordingGfxDevice* Recorder() { return dynamic_cast<RecordingGfxDevice*>(m_Device.get()); }

    GraphicsCaps m_Caps = GetGraphicsCaps();
    std::unique_ptr<GfxDevice> m_Device;
    std::vector<std::shared_ptr<RenderSurfaceBase>> m_Surfaces;
};

RenderPassAttachment Attachment(RenderSurfaceHandle surface, int32_t load = kGfxLoadActionLoad,
                                int32_t store = kGfxStoreActionStore)
{
    RenderPassAttachment attachment;
    attachment.surface = surface;
    attachment.loadAction = load;
    attachment.storeAction = store;
    return attachment;
}

RenderSubPass SubPass(std::initializer_list<int32_t> colors, std::initializer_list<int32_t> inputs = {})
{
    RenderSubPass subPass;
    for (int32_t index : colors)
        subPass.colorAttachments[subPass.colorCount++] = index;
    for (int32_t index : inputs)
        subPass.inputAttachments[subPass.inputCount++] = index;
    return subPass;
}
} // namespace

TEST_P(GfxDeviceSuite, BackBufferIsTheFirstActiveTarget)
{
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Device->GetBackBufferColorSurface());
    EXPECT_EQ(m_Device->GetActiveRenderTargetCount(), 1);
    EXPECT_TRUE(m_Device->IsActiveRenderTargetBackBuffer());
    EXPECT_EQ(m_Device->GetActiveRenderDepthSurface(), m_Device->GetBackBufferDepthSurface());
}

TEST_P(GfxDeviceSuite, RenderTargetsBindColorAndDepthInTheirPlaces)
{
    RenderTargetSetup setup;
    setup.colorCount = 3;
    for (int i = 0; i < 3; ++i)
        setup.color[i] = Color();
    setup.depth = Depth();
    setup.cubemapFace = 2;
    setup.mipLevel = 1;
    m_Device->SetRenderTargets(setup);
    RenderSurfaceHandle colors[8] = {};
    RenderSurfaceHandle depth = nullptr;
    EXPECT_EQ(m_Device->GetActiveRenderColorSurfaces(colors, &depth), 3);
    EXPECT_EQ(colors[2], setup.color[2]);
    EXPECT_EQ(depth, setup.depth);
    EXPECT_EQ(m_Device->GetContextData().cubemapFace, 2);
    EXPECT_EQ(m_Device->GetContextData().mipLevel, 1);

    // Depth only: no colour targets, still the depth handle.
    RenderTargetSetup depthOnly;
    depthOnly.depth = setup.depth;
    m_Device->SetRenderTargets(depthOnly);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurfaces(colors, &depth), 0);
    EXPECT_EQ(depth, setup.depth);
}

TEST_P(GfxDeviceSuite, RenderTargetMistakesAreRefusedWithTheirMessages)
{
    RenderSurfaceHandle color = Color(), depth = Depth();
    struct Case
    {
        RenderTargetSetup setup;
        const char* message;
    };
    Case cases[4];
    cases[0].setup.colorCount = 3;
    cases[0].setup.color[0] = color, cases[0].setup.color[1] = depth, cases[0].setup.color[2] = color;
    cases[0].setup.depth = color; // the colour slots are checked first
    cases[0].message = "SetRenderTargets: Cannot set a depth surface as a color render target";
    cases[1].setup.colorCount = 1, cases[1].setup.color[0] = color, cases[1].setup.depth = color;
    cases[1].message = "SetRenderTargets: Cannot set a color surface as a depth render target";
    cases[2].setup.colorCount = 9;
    cases[2].message = "SetRenderTargets: Color surface count out of range";
    cases[3].setup.colorCount = 2, cases[3].setup.color[0] = color;
    cases[3].message = "SetRenderTargets: Color surface == NULL";
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        m_Device->ClearRenderStateChanged();
        m_Device->SetRenderTargets(c.setup);
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(m_Device->IsRenderStateChanged());
        EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Device->GetBackBufferColorSurface());
    }
}

TEST_P(GfxDeviceSuite, RenderPassValidationReportsTheFirstFault)
{
    RenderSurfaceHandle big = Color(1024, 1024), small = Color(512, 512), depth = Depth(1024, 1024);
    RenderSurfaceHandle multisampled = Color(1024, 1024, 4), empty = Color(0, 0);
    struct Case
    {
        std::vector<RenderPassAttachment> attachments;
        std::vector<RenderSubPass> subPasses;
        int32_t depthAttachment;
        const char* message;
    };
    RenderSubPass tooMany = SubPass({0});
    tooMany.colorCount = 9;
    RenderSubPass tooManyInputs = SubPass({0});
    tooManyInputs.inputCount = 200;
    const Case cases[] = {
        {{}, {SubPass({0})}, -1, "BeginRenderPass: No attachments specified"},
        {{Attachment(big)}, {}, -1, "BeginRenderPass: No subpasses specified"},
        {{Attachment(big), Attachment(nullptr)}, {SubPass({0})}, -1, "BeginRenderPass: Attachment surface == NULL"},
        {{Attachment(big), Attachment(small)}, {SubPass({0, 1})}, -1,
         "BeginRenderPass: Attachment resolutions must match: (1024x1024) vs (512x512) in attachment 1"},
        {{Attachment(big), Attachment(multisampled)}, {SubPass({0})}, -1,
         "BeginRenderPass: Attachment AA sample counts must match"},
        {{Attachment(big), Attachment(depth)}, {SubPass({0})}, 0,
         "BeginRenderPass: Cannot use color surface as depth attachment"},
        {{Attachment(big), Attachment(depth)}, {SubPass({1})}, -1,
         "BeginRenderPass: Cannot use depth surface as color attachment"},
        {{Attachment(big)}, {tooMany}, -1, "BeginRenderPass: A subpass has more than 8 color or input attachments"},
        {{Attachment(big)}, {tooManyInputs}, -1,
         "BeginRenderPass: A subpass has more than 8 color or input attachments"},
        {{Attachment(big)}, {SubPass({3})}, -1, "BeginRenderPass: Attachment index out of range"},
        {{Attachment(big)}, {SubPass({0}, {-1})}, -1, "BeginRenderPass: Attachment index out of range"},
        {{Attachment(big)}, {SubPass({0})}, 5, "BeginRenderPass: Attachment index out of range"},
    };
    for (const Case& c : cases)
    {
        RenderPassSetup setup;
        setup.attachments = c.attachments;
        setup.subPasses = c.subPasses;
        setup.depthAttachment = c.depthAttachment;
        LogTestCapture capture;
        m_Device->BeginRenderPass(setup);
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_Device->GetCurrentSubPass(), -1);
    }
    // Attachments without a size are not compared.
    RenderPassSetup sizeless;
    sizeless.attachments = {Attachment(big), Attachment(empty)};
    sizeless.subPasses = {SubPass({0, 1})};
    LogTestCapture capture;
    m_Device->BeginRenderPass(sizeless);
    EXPECT_TRUE(capture.Messages().empty());
    m_Device->EndRenderPass();
}

TEST_P(GfxDeviceSuite, RenderPassStateMachineOnlyReportsOutOfOrderCalls)
{
    LogTestCapture capture;
    m_Device->NextSubPass();
    m_Device->EndRenderPass();
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color())};
    setup.subPasses = {SubPass({0}), SubPass({0})};
    m_Device->BeginRenderPass(setup);
    m_Device->NextSubPass();
    EXPECT_EQ(m_Device->GetCurrentSubPass(), 1);
    m_Device->NextSubPass();
    EXPECT_EQ(m_Device->GetCurrentSubPass(), 1);
    m_Device->EndRenderPass();
    EXPECT_EQ(m_Device->GetCurrentSubPass(), -1);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"NextSubPass: Not inside a renderpass",
                                        "EndRenderPass: Not inside a renderpass",
                                        "NextSubPass: Already at the last subpass"}));
}

TEST_P(GfxDeviceSuite, EmulatedPassDerivesLoadAndStoreActions)
{
    // Attachment 1 is first written in subpass 1 with a clear; attachment 2 stores "don't care" but is read as
    // an input in subpass 2.
    RenderPassSetup setup;
    setup.attachments = {Attachment(Color(), kGfxLoadActionClear), Attachment(Color(), kGfxLoadActionClear),
                         Attachment(Color(), kGfxLoadActionDontCare, kGfxStoreActionDontCare),
                         Attachment(Depth(), kGfxLoadActionClear, kGfxStoreActionResolve)};
    setup.attachments[1].clearValue[0] = 0.25f;
    setup.attachments[3].clearValue[0] = 0.5f;
    setup.depthAttachment = 3;
    setup.subPasses = {SubPass({0, 2}), SubPass({1}), SubPass({1}, {2})};
    LogTestCapture capture;
    m_Device->BeginRenderPass(setup);
    const RenderPassSubPassActions& first = m_Device->GetSubPassActions(0);
    EXPECT_EQ(first.colorLoad[0], kGfxLoadActionClear);
    EXPECT_EQ(first.colorStore[1], kGfxStoreActionStore); // read as input later
    EXPECT_EQ(first.depthLoad, kGfxLoadActionClear);
    EXPECT_EQ(first.depthStore, kGfxStoreActionStore); // the resolve runs at the end of the pass
    EXPECT_EQ(m_Device->GetSubPassActions(1).colorLoad[0], kGfxLoadActionClear);
    EXPECT_EQ(m_Device->GetSubPassActions(2).colorLoad[0], kGfxLoadActionLoad);
    EXPECT_EQ(m_Device->GetSubPassActions(1).depthLoad, kGfxLoadActionLoad);
    m_Device->NextSubPass();
    m_Device->NextSubPass();
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), setup.attachments[1].surface);
    EXPECT_EQ(m_Device->GetActiveRenderDepthSurface(), setup.attachments[3].surface);
    m_Device->EndRenderPass();
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "Error: Attempting to resolve render surface with no resolve target specified."}));

    if (RecordingGfxDevice* recorder = Recorder())
    {
        const std::vector<std::string> clears = recorder->CallsNamed("Clear");
        ASSERT_EQ(clears.size(), 2u); // subpass 0 (colour and depth) and subpass 1 (attachment 1)
        EXPECT_EQ(clears[0].substr(0, 8), "Clear 7 ");
        EXPECT_EQ(clears[1].substr(0, 8), "Clear 1 ");
    }
}

TEST_P(GfxDeviceSuite, EndOfPassResolvesOrReportsEachAttachment)
{
    RenderSurfaceHandle single = Color(), multisampled = Color(64, 64, 4), target = Color();
    single->resolveSurface = target;
    multisampled->resolveSurface = target;
    LogTestCapture capture;
    for (RenderSurfaceHandle surface : {multisampled, single})
    {
        RenderPassSetup setup;
        setup.attachments = {Attachment(surface, kGfxLoadActionLoad, kGfxStoreActionStoreAndResolve)};
        setup.subPasses = {SubPass({0})};
        m_Device->BeginRenderPass(setup);
        m_Device->EndRenderPass();
    }
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Error: Attempting to resolve a render surface that isn't antialiased."}));
    if (RecordingGfxDevice* recorder = Recorder())
    {
        EXPECT_EQ(recorder->CallsNamed("ResolveColorSurface").size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, GfxDeviceSuite, ::testing::ValuesIn(kBackEnds),
                         [](const ::testing::TestParamInfo<BackEnd>& info) { return std::string(info.param.name); });
