#include "Runtime/GfxDevice/InstancingSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
class InstancingSupportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        if (!FastPropertyNameRegistry::Exists())
            FastPropertyNameRegistry::StaticInitialize();
    }
    void TearDown() override { GetGraphicsCaps() = m_SavedCaps; }
    GraphicsCaps m_SavedCaps;
};

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.SetName(text);
    return name;
}
} // namespace

TEST_F(InstancingSupportTest, FlagsFollowTheCapabilitiesAndTheRenderer)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GetGraphicsCaps().maxConstantBufferSize = 1 << 20;
    const struct
    {
        int32_t renderer;
        uint32_t flags;
    } cases[] = {
        {kGfxRendererNull, 0x1},       {kGfxRendererOpenGLES20, 0x1}, {kGfxRendererD3D11, 0x3},
        {kGfxRendererD3D12, 0x3},      {kGfxRendererPS4, 0x3},        {kGfxRendererXboxOneD3D12, 0x3},
        {kGfxRendererOpenGLCore, 0x7}, {kGfxRendererOpenGLES3x, 0x7}, {kGfxRendererVulkan, 0xB},
        {16, 0xB},
    };
    for (const auto& c : cases)
    {
        UpdateInstancingSupport(c.renderer);
        EXPECT_EQ(c.flags, GetInstancingSupport().flags) << c.renderer;
        EXPECT_EQ(65536u, GetInstancingSupport().maxConstantBufferSize);
    }
    GetGraphicsCaps().maxConstantBufferSize = 0;
    UpdateInstancingSupport(kGfxRendererVulkan);
    EXPECT_EQ(0x1u, GetInstancingSupport().flags);
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsInstancing);
    GetGraphicsCaps().maxConstantBufferSize = 4096;
    UpdateInstancingSupport(kGfxRendererVulkan);
    EXPECT_EQ(0u, GetInstancingSupport().flags);
    EXPECT_EQ(0u, GetInstancingSupport().maxConstantBufferSize);
}

TEST_F(InstancingSupportTest, TheCallbackRunsWhenTheCapabilitiesAreFinal)
{
    RecordingGfxDevice device;
    device.SetRenderer(kGfxRendererOpenGLCore);
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GetGraphicsCaps().maxConstantBufferSize = 16384;
    ASSERT_TRUE(RegisterInstancingSupportCallback());
    GetEngineCallbacks().graphicsCapabilitiesSetup.Invoke();
    EXPECT_EQ(0x7u, GetInstancingSupport().flags);
    EXPECT_EQ(16384u, GetInstancingSupport().maxConstantBufferSize);
    UnregisterInstancingSupportCallback();
    GetGraphicsCaps().maxConstantBufferSize = 0;
    GetEngineCallbacks().graphicsCapabilitiesSetup.Invoke();
    EXPECT_EQ(16384u, GetInstancingSupport().maxConstantBufferSize) << "no longer registered";
}

TEST_F(InstancingSupportTest, MatricesJoinTheBlocksProperties)
{
    ShaderPropertyTable block(kMemShader);
    const float color[4] = {1, 0.5f, 0.25f, 1};
    block.SetArrayProperty(Name("_Color"), kShaderPropVector, color, 1);
    Matrix4x4f matrices[3];
    for (int i = 0; i < 3; ++i)
    {
        matrices[i] = Matrix4x4f::Identity();
        matrices[i].SetPosition(Vector3f(float(i), 0, 0));
    }
    ShaderPropertyTable table(kMemShader);
    FillInstancedMatrixProperties(table, matrices, 3, &block);
    EXPECT_EQ(2, table.GetEntryCount());
    const int colorIndex = table.FindInSection(Name("_Color"), kShaderPropVector);
    ASSERT_GE(colorIndex, 0);
    EXPECT_EQ(0, std::memcmp(color, table.GetValue(colorIndex), 16));
    const int array = table.FindInSection(Name("tolvo_ObjectToWorldArray"), kShaderPropMatrix);
    ASSERT_GE(array, 0);
    EXPECT_EQ(3, table.GetArraySize(array));
    EXPECT_EQ(0, std::memcmp(matrices, table.GetValue(array), sizeof(matrices)));

    // Without a block only the matrices; more than 1023 are capped with the table's warning.
    std::vector<Matrix4x4f> many(1030, Matrix4x4f::Identity());
    ShaderPropertyTable alone(kMemShader);
    LogTestCapture capture;
    FillInstancedMatrixProperties(alone, many.data(), 1030, nullptr);
    EXPECT_EQ(1, alone.GetEntryCount());
    EXPECT_EQ(1023, alone.GetArraySize(0));
    EXPECT_TRUE(capture.HasEntry("Property (tolvo_ObjectToWorldArray) exceeds maximum allowed array size (1023). "
                                 "Cap to (1023)."));
}

TEST_F(InstancingSupportTest, ArrayPropertiesAreOverwrittenOrReplaced)
{
    ShaderPropertyTable table(kMemShader);
    const float a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float b[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    const FastPropertyName name = Name("_Values");
    EXPECT_EQ(-1, table.SetArrayProperty(name, kShaderPropVector, a, 0));
    const int first = table.SetArrayProperty(name, kShaderPropVector, a, 2);
    EXPECT_EQ(first, table.SetArrayProperty(name, kShaderPropVector, b, 2)); // same size: in place
    EXPECT_EQ(0, std::memcmp(b, table.GetValue(first), 32));
    table.SetArrayProperty(Name("_Other"), kShaderPropFloat, a, 1);
    const int replaced = table.SetArrayProperty(name, kShaderPropVector, b, 1);
    EXPECT_EQ(2, table.GetEntryCount());
    EXPECT_EQ(1, table.GetArraySize(replaced));
    EXPECT_EQ(0, table.FindInSection(Name("_Other"), kShaderPropFloat));

    ShaderPropertyTable copy(kMemShader);
    copy.CopyFrom(table);
    EXPECT_EQ(2, copy.GetEntryCount());
    EXPECT_EQ(0, std::memcmp(b, copy.GetValue(copy.FindInSection(name, kShaderPropVector)), 16));
}

TEST(InstancedBounds, UnionOfTheTransformedMeshBounds)
{
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Matrix4x4f one;
    one.SetScale(Vector3f(2, 1, 1));
    one.SetPosition(Vector3f(5, 0, 0));
    AABB single = CalculateInstancedBounds(local, &one, 1);
    EXPECT_EQ(Vector3f(5, 0, 0), single.m_Center);
    EXPECT_EQ(Vector3f(2, 1, 1), single.m_Extent);

    Matrix4x4f two[2] = {Matrix4x4f::Identity(), Matrix4x4f::Identity()};
    two[1].SetPosition(Vector3f(0, 10, 0));
    const AABB both = CalculateInstancedBounds(local, two, 2);
    EXPECT_EQ(Vector3f(0, 5, 0), both.m_Center);
    EXPECT_EQ(Vector3f(1, 6, 1), both.m_Extent);
    EXPECT_EQ(local.m_Extent, CalculateInstancedBounds(local, nullptr, 0).m_Extent);
}

namespace
{
// Keeps the "tolvo_BaseInstanceID" value each applied table carries.
class IndirectDevice : public RecordingGfxDevice
{
public:
    std::vector<float> baseInstanceIDs;
    void ApplyShaderProperties(const ShaderPropertyTable& properties) override
    {
        const int index = properties.FindInSection(Name("tolvo_BaseInstanceID"), kShaderPropFloat);
        if (index >= 0)
        {
            float value;
            std::memcpy(&value, properties.GetValue(index), 4);
            baseInstanceIDs.push_back(value);
        }
        RecordingGfxDevice::ApplyShaderProperties(properties);
    }
};
} // namespace

TEST_F(InstancingSupportTest, IndirectDrawsSeeBaseInstanceZeroAndArgumentsInsideTheirBuffer)
{
    IndirectDevice device;
    GfxBufferDesc desc;
    desc.size = 40;
    GfxBuffer* arguments = device.CreateBuffer(desc, nullptr, 0);
    GfxBuffer* indices = device.CreateBuffer(desc, nullptr, 0);
    ShaderPropertyTable custom(kMemShader);
    IndirectMeshDraw draws[4];
    draws[0] = {indices, nullptr, 0, nullptr, 0, arguments, 20, &custom}; // the last 20 bytes
    draws[1] = {indices, nullptr, 0, nullptr, 0, arguments, 24, nullptr}; // 4 bytes short
    draws[2] = {indices, nullptr, 0, nullptr, 0, arguments, 2, nullptr};  // not a word boundary
    draws[3] = {nullptr, nullptr, 1, nullptr, 0, arguments, 24, nullptr}; // 16 bytes without indices: fits
    device.ClearCalls();
    LogTestCapture capture;
    EXPECT_EQ(2, DrawIndirectMeshes(device, draws, 4));
    EXPECT_EQ((std::vector<float>{0.0f}), device.baseInstanceIDs);
    EXPECT_EQ((std::vector<std::string>{"SetOddNegativeScale 0"}), device.CallsNamed("SetOddNegativeScale"));
    EXPECT_EQ(1u, device.CallsNamed("ApplySharedShaderProperties").size());
    const std::vector<std::string> drawn = device.CallsNamed("DrawBuffersIndirect");
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(" 20", drawn[0].substr(drawn[0].size() - 3));
    EXPECT_TRUE(capture.HasEntry(
        "Indirect draw arguments at byte 24 do not fit the argument buffer of 40 bytes; the draw is skipped."));
    EXPECT_EQ(2u, capture.Entries().size());
    device.DeleteBuffer(arguments);
    device.DeleteBuffer(indices);
}
