#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderPropertyNameSet.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

namespace
{
FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.SetName(text);
    return name;
}

class GpuProgramParametersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!FastPropertyNameRegistry::Exists())
            FastPropertyNameRegistry::StaticInitialize();
    }
    void TearDown() override { FastPropertyNameRegistry::StaticCleanup(); }

    // Puts count elements of a property into a table.
    static void Put(ShaderPropertyTable& table, const char* name, int type, int count, const void* data)
    {
        const int entry = table.InsertArrayProperty(Name(name), type, count);
        ASSERT_GE(entry, 0);
        std::memcpy(table.GetValueBuffer() + GetDescriptorOffset(table.GetDescriptors()[entry]), data,
                    static_cast<size_t>(count) * GetShaderPropertyElementSize(type));
    }
};

// Reads a prepared value buffer back section by section.
struct Reader
{
    const uint8_t* p;
    int32_t Word()
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    struct Value
    {
        int index;
        int count;
        std::vector<float> floats;
    };
    std::vector<Value> Section(const dynamic_array<ValueParameter>& params)
    {
        std::vector<Value> values;
        for (;;)
        {
            GpuProgramValueHeader h;
            std::memcpy(&h, p, 4);
            p += 4;
            if (h.index == -1)
            {
                EXPECT_EQ(0, h.count);
                return values;
            }
            Value v{h.index, h.count, {}};
            const int floats = h.count * params[h.index].ElementSize() / 4;
            v.floats.resize(floats);
            std::memcpy(v.floats.data(), p, static_cast<size_t>(floats) * 4);
            p += static_cast<size_t>(floats) * 4;
            values.push_back(v);
        }
    }
};

const float kVec[4] = {1, 2, 3, 4};
const float kVecs[8] = {5, 6, 7, 8, 9, 10, 11, 12};
} // namespace

TEST_F(GpuProgramParametersTest, FinalizeSortsByKindCountsAndReserves)
{
    GpuProgramParameters p;
    p.AddMatrixParam("_M", 0, 2, 0, 4, 4, -1, -1, nullptr);
    p.AddVectorParamByDim("_V", 1, 0, 0, 4, -1, -1, nullptr);
    p.AddVectorParamByDim("_F", 2, 0, 0, 1, -1, -1, nullptr);
    p.AddVectorParamByDim("_G", 3, 3, 0, 1, -1, -1, nullptr);
    const int32_t cb = p.AddConstantBuffer("Globals", 70);
    EXPECT_EQ(80, p.GetConstantBuffers()[cb].size);
    EXPECT_TRUE(p.AddVectorParamByDim("_C", 16, 0, 0, 4, cb, -1, nullptr));
    EXPECT_EQ(kConstantBufferInstancing, p.GetConstantBuffers()[p.AddConstantBuffer("TolvoInstancing_PerDraw", 64)].kind);
    p.AddTextureParam("_MainTex", 0, 0, false, 2, nullptr);
    p.AddBufferParam("_Buf", 0, nullptr, -1, -1);
    p.AddSampler(3, 7);
    p.FinalizeLayout();
    EXPECT_EQ(2, p.GetFloatCount());
    EXPECT_EQ(1, p.GetVectorCount());
    EXPECT_EQ(1, p.GetMatrixCount());
    EXPECT_EQ(Name("_M"), p.GetValueParams()[3].name);
    EXPECT_EQ(1, p.GetConstantBuffers()[cb].vectorCount);
    const int32_t values = 4 + (4 + 4) + (4 + 12) + (4 + 16) + (4 + 128);
    EXPECT_EQ(values + (4 + 4 + 16) + 4 + (4 + 16) + (4 + 20) + (4 + 8), p.GetValueBufferSize());
}

TEST_F(GpuProgramParametersTest, BuiltinSlotsKeepExtraLocationsAndTheObjectMatricesStayOutOfTheValues)
{
    GpuProgramParameters p;
    ShaderPropertyNameSet names;
    for (int i = 0; i < 6; ++i)
        p.AddMatrixParam("tolvo_MatrixV", 100 + i, 0, 0, 4, 4, -1, -1, &names);
    EXPECT_EQ(105, p.GetBuiltinSlot(2).location);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(100 + i, p.GetBuiltinExtra(2, i).location); // the fifth is dropped
    p.AddMatrixParam("tolvo_ObjectToWorld", 7, 0, 0, 4, 4, -1, -1, &names);
    EXPECT_EQ(7, p.GetBuiltinSlot(0).location);
    EXPECT_EQ(1, p.GetBuiltinSlot(0).columns / 4);
    for (const ValueParameter& v : p.GetValueParams())
        EXPECT_NE(Name("tolvo_ObjectToWorld"), v.name);
    EXPECT_EQ(6u, p.GetValueParams().size());
    // Built-in ids never enter the set; plain names do, once.
    p.AddVectorParamByDim("_Color", 0, 0, 0, 4, -1, -1, &names);
    p.AddVectorParamByDim("_Color", 1, 0, 0, 4, -1, -1, &names);
    ASSERT_EQ(1u, names.names.size());
    EXPECT_EQ(Name("_Color").index, names.names[0]);
}

TEST_F(GpuProgramParametersTest, HostileLayoutsAreRefused)
{
    LogTestCapture capture;
    GpuProgramParameters p;
    const int32_t cb = p.AddConstantBuffer("Small", 32);
    struct Case
    {
        int32_t index, arraySize, constantBuffer, structIndex;
    } cases[] = {{16, 2, cb, -1}, {-16, 0, cb, -1}, {0, 0, 5, -1}, {0, 0, -2, -1}, {0, 5000, -1, -1}, {0, 0, cb, 3}};
    for (const Case& c : cases)
        EXPECT_FALSE(p.AddVectorParamByDim("_Bad", c.index, c.arraySize, 0, 4, c.constantBuffer, c.structIndex, nullptr))
            << c.index << " " << c.arraySize;
    EXPECT_FALSE(p.AddStruct(cb, "_S", 16, 2, 16));
    EXPECT_TRUE(p.AddVectorParamByDim("_Fits", 16, 0, 0, 4, cb, -1, nullptr));
    EXPECT_TRUE(p.GetValueParams().empty());
    EXPECT_TRUE(capture.HasEntry(
        "GpuProgramParameters: parameter '_Bad' does not fit its constant buffer or names a missing one"));
}

TEST_F(GpuProgramParametersTest, PrepareValuesWritesWhatTheTableHolds)
{
    GpuProgramParameters p;
    p.AddVectorParamByDim("_Missing", 0, 0, 0, 4, -1, -1, nullptr);
    p.AddVectorParamByDim("_Short", 1, 4, 0, 4, -1, -1, nullptr);
    p.AddVectorParamByDim("_Color", 2, 0, 0, 4, -1, -1, nullptr);
    const int32_t cb = p.AddConstantBuffer("CB", 32);
    p.AddVectorParamByDim("_Color", 0, 0, 0, 4, cb, -1, nullptr);
    p.GetConstantBuffers()[p.AddConstantBuffer("Builtin", 16)].kind = kConstantBufferBuiltin;
    p.AddTextureParam("_Tex2D", 3, 1, false, 2, nullptr);
    p.AddTextureParam("_Tex3D", 4, 2, false, 3, nullptr);
    p.AddTextureParam("_Any", 5, 3, false, 1, nullptr);
    p.AddBufferParam("_NoBuffer", 0, nullptr, -1, -1);
    p.AddBufferParam("_Buffer", 1, nullptr, -1, -1);
    p.FinalizeLayout();

    ShaderPropertyTable table(kMemShader);
    Put(table, "_Short", kShaderPropVector, 2, kVecs);
    Put(table, "_Color", kShaderPropVector, 1, kVec);
    TexturePropertyValue tex{};
    tex.textureID = 42;
    tex.dimension = 2;
    Put(table, "_Tex2D", kShaderPropTexture, 1, &tex);
    Put(table, "_Tex3D", kShaderPropTexture, 1, &tex); // a 2D texture for a 3D sampler: skipped
    Put(table, "_Any", kShaderPropTexture, 1, &tex);
    const uint32_t handle = 0xBEEF;
    Put(table, "_Buffer", kShaderPropBuffer, 1, &handle);

    GpuProgramValueBuffer buffer(kMemGfxDevice);
    buffer.reserve(static_cast<uint32_t>(p.GetValueBufferSize()));
    p.PrepareValues(table, buffer);
    EXPECT_LE(buffer.size(), static_cast<uint32_t>(p.GetValueBufferSize()));

    Reader r{buffer.data()};
    const std::vector<Reader::Value> values = r.Section(p.GetValueParams());
    ASSERT_EQ(2u, values.size()); // nothing for the missing name
    for (const Reader::Value& v : values)
    {
        const FastPropertyName name = p.GetValueParams()[v.index].name;
        EXPECT_TRUE(name == Name("_Short") || name == Name("_Color"));
        if (name == Name("_Short"))
        {
            EXPECT_EQ(2, v.count); // only the two elements present
            EXPECT_EQ(std::vector<float>(kVecs, kVecs + 8), v.floats);
        }
    }
    const std::vector<Reader::Value> cbValues = r.Section(p.GetConstantBuffers()[0].members);
    ASSERT_EQ(1u, cbValues.size());
    EXPECT_EQ(std::vector<float>(kVec, kVec + 4), cbValues[0].floats);
    EXPECT_TRUE(r.Section(p.GetConstantBuffers()[1].members).empty());
    ASSERT_EQ(2, r.Word());
    GfxTextureParam binding[2];
    std::memcpy(binding, r.p, sizeof(binding));
    r.p += sizeof(binding);
    EXPECT_EQ(3, binding[0].textureIndex);
    EXPECT_EQ(1, binding[0].samplerIndex);
    EXPECT_EQ(42u, binding[0].textureID);
    EXPECT_EQ(5, binding[1].textureIndex);
    EXPECT_EQ(1, r.Word()); // buffer parameter 1
    EXPECT_EQ(0xBEEF, r.Word());
    EXPECT_EQ(0, r.Word());
    EXPECT_EQ(-1, r.Word());
    EXPECT_EQ(0, r.Word()); // no sampler records in this variant
    EXPECT_EQ(buffer.data() + buffer.size(), r.p);
}

TEST_F(GpuProgramParametersTest, AnEmptyProgramStillDescribesItself)
{
    GpuProgramParameters p;
    p.FinalizeLayout();
    ShaderPropertyTable table(kMemShader);
    GpuProgramValueBuffer buffer(kMemGfxDevice);
    buffer.push_back(0xAB); // preparation appends, never clears
    p.PrepareValues(table, buffer);
    ASSERT_EQ(1u + 16u, buffer.size());
    Reader r{buffer.data() + 1};
    EXPECT_EQ(0x0000FFFF, r.Word());
    EXPECT_EQ(0, r.Word());
    EXPECT_EQ(-1, r.Word());
    EXPECT_EQ(0, r.Word());
}

TEST_F(GpuProgramParametersTest, MultisampleMismatchDisablesTheBinding)
{
    LogTestCapture capture;
    TexturePropertyValue value{};
    value.textureID = 9;
    value.multisampled = 1;
    GfxTextureParam out;
    TextureBindingForValue(value, FastPropertyName(), 0, 0, false, out);
    EXPECT_EQ(0u, out.textureID);
    EXPECT_TRUE(capture.HasEntry("A multisampled texture being bound to a non-multisampled sampler. Disabling in "
                                 "order to avoid undefined behavior. Please use Texture2DMS in the shader."));
    value.multisampled = 0;
    TextureBindingForValue(value, FastPropertyName(), 0, 0, true, out);
    EXPECT_TRUE(capture.HasEntry(kPlainTextureToMultisampledSamplerMessage));
}

TEST_F(GpuProgramParametersTest, PrepareWithGlobalsPadsResolvesAndRecordsPatches)
{
    GpuProgramParameters p;
    p.AddVectorParamByDim("_Missing", 0, 2, 0, 4, -1, -1, nullptr);
    p.AddVectorParamByDim("_Short", 1, 3, 0, 4, -1, -1, nullptr);
    p.AddVectorParamByDim("_Global", 2, 0, 0, 4, -1, -1, nullptr);
    p.AddVectorParam("tolvo_LightPosition", 3, 2, 0, 1, 4, -1, -1, 0, nullptr);
    p.AddTextureParam("_MissingTex", 0, 0, false, 2, nullptr);
    p.AddBufferParam("_GlobalBuffer", 0, nullptr, -1, -1);
    p.AddSampler(1, 99);
    p.FinalizeLayout();

    ShaderPropertyTable local(kMemShader), global(kMemShader);
    Put(local, "_Short", kShaderPropVector, 2, kVecs);
    Put(global, "_Global", kShaderPropVector, 1, kVec);
    const uint32_t handle = 77;
    Put(global, "_GlobalBuffer", kShaderPropBuffer, 1, &handle);
    BuiltinShaderParamValues builtins;
    builtins.Init();
    builtins.vectors[8] = Vector4f(1, 0, 0, 0);
    builtins.vectors[9] = Vector4f(0, 2, 0, 0);

    GpuProgramValueBuffer buffer(kMemGfxDevice);
    ShaderParamPatchList patches;
    bool missing = false;
    p.PrepareValuesWithGlobals(local, global, &builtins, buffer, 1000, &patches, &missing);
    EXPECT_TRUE(missing);

    Reader r{buffer.data()};
    const std::vector<Reader::Value> values = r.Section(p.GetValueParams());
    ASSERT_EQ(4u, values.size());
    for (const Reader::Value& v : values)
    {
        const ValueParameter& param = p.GetValueParams()[v.index];
        EXPECT_EQ(param.ElementCount(), v.count); // always the full size
        if (param.name == Name("_Missing"))
        {
            EXPECT_EQ(std::vector<float>(8, 0.0f), v.floats);
        }
        if (param.name == Name("_Short"))
        {
            std::vector<float> expected(kVecs, kVecs + 8);
            expected.resize(12, 0.0f);
            EXPECT_EQ(expected, v.floats);
        }
        if (param.name == Name("tolvo_LightPosition"))
        {
            EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 0, 2, 0, 0}), v.floats);
        }
    }
    EXPECT_EQ(1, r.Word());
    r.p += sizeof(GfxTextureParam);
    EXPECT_EQ(0, r.Word());
    EXPECT_EQ(77, r.Word());
    EXPECT_EQ(0, r.Word());
    EXPECT_EQ(-1, r.Word());
    EXPECT_EQ(1, r.Word());
    EXPECT_EQ(1u, static_cast<uint32_t>(r.Word()));
    EXPECT_EQ(99, r.Word());

    // Missing, global and built-in values are patched; the local one is not.
    const dynamic_array<ShaderParamPatch>& vectors = patches.lists[ShaderParamPatchList::kVectors];
    ASSERT_EQ(3u, vectors.size());
    EXPECT_EQ(2 + 1 + 2, patches.totals[ShaderParamPatchList::kVectors]);
    for (const ShaderParamPatch& patch : vectors)
    {
        EXPECT_GE(patch.position, 1000);
        EXPECT_NE(Name("_Short").index, patch.name);
        float first;
        std::memcpy(&first, buffer.data() + patch.position - 1000, 4);
        if (patch.name == Name("_Global").index)
        {
            EXPECT_EQ(1.0f, first);
        }
    }
    ASSERT_EQ(1u, patches.lists[ShaderParamPatchList::kBuffers].size());
    int32_t patchedHandle;
    std::memcpy(&patchedHandle, buffer.data() + patches.lists[ShaderParamPatchList::kBuffers][0].position - 1000, 4);
    EXPECT_EQ(77, patchedHandle);
    EXPECT_TRUE(patches.lists[ShaderParamPatchList::kTextures].empty());
}

TEST(GpuProgramFactory, ProgramTypesByRenderer)
{
    const uint32_t glsl = (1u << 3) | (1u << 5);
    struct Case
    {
        int32_t type, renderer;
        bool skipped;
    } cases[] = {
        {3, kGfxRendererNull, false},         {1, kGfxRendererNull, false},       {0, kGfxRendererVulkan, false},
        {26, kGfxRendererVulkan, false},      {1, kGfxRendererVulkan, true},      {12, kGfxRendererOpenGLCore, true},
        {3, kGfxRendererOpenGLCore, false},   {4, kGfxRendererOpenGLCore, true},  {5, kGfxRendererOpenGLES3x, false},
        {3, kGfxRendererVulkan, true},        {25, kGfxRendererVulkan, false},    {25, kGfxRendererOpenGLCore, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.skipped, IsGpuProgramTypeUnsupportedOn(c.type, c.renderer, glsl)) << c.type << " " << c.renderer;
}

TEST(GpuProgramFactory, BaseFactoryMakesEmptyVulkanProgramsAndReportsUnknownTypes)
{
    LogTestCapture capture;
    RecordingGfxDevice device;
    device.SetRenderer(kGfxRendererVulkan);
    const uint8_t bytes[64] = {};
    GpuProgramSource shortData{bytes, 43}, longData{bytes, 44};
    GpuProgram* empty = device.GfxDevice::CreateGpuProgram(kGpuProgramTypeSPIRV, &shortData, nullptr);
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->IsSupported());
    EXPECT_EQ(-1, empty->m_FirstWord);
    EXPECT_EQ(1, empty->m_Version);
    EXPECT_EQ(-1, empty->m_BackEndWords[12]);
    device.DestroyGpuProgram(empty);
    EXPECT_EQ(nullptr, device.GfxDevice::CreateGpuProgram(kGpuProgramTypeSPIRV, &longData, nullptr));
    EXPECT_EQ(nullptr, device.GfxDevice::CreateGpuProgram(12, &longData, nullptr));
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(nullptr, device.GfxDevice::CreateGpuProgram(26, &longData, nullptr));
    EXPECT_TRUE(capture.HasEntry("GpuProgram creation error: shader program type is unrecognised. You might have a "
                                 "precompiled shader asset from an old Tolvo version."));
}
