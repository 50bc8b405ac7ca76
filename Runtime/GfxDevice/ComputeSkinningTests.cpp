#include "Runtime/GfxDevice/ComputeSkinning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Jobs/JobTestFixture.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
ComputeShader* g_Shader = nullptr;
int g_Lookups = 0;
ComputeShader* TestLookup()
{
    ++g_Lookups;
    return g_Shader;
}

// Keeps what the uploads carried.
class SkinningDevice : public RecordingGfxDevice
{
public:
    std::vector<float> uploaded;
    void SetComputeBufferData(GfxBuffer* buffer, const void* data, uint32_t size, uint32_t offset) override
    {
        const float* f = static_cast<const float*>(data);
        uploaded.assign(f, f + size / 4);
        RecordingGfxDevice::SetComputeBufferData(buffer, data, size, offset);
    }
};

class ComputeSkinningTest : public JobSystemTest
{
protected:
    void SetUp() override
    {
        JobSystemTest::SetUp();
        // The registry stays for the rest of the run, as in the engine: the device names its properties once.
        if (!FastPropertyNameRegistry::Exists())
            FastPropertyNameRegistry::StaticInitialize();
        g_Shader = nullptr;
        g_Lookups = 0;
        SetSkinningShaderLookup(TestLookup);
        for (int i = 0; i < 12; ++i)
            shader.AddKernel(reinterpret_cast<void*>(uintptr_t(0x1000 + 16 * i)));
    }
    void TearDown() override
    {
        SetSkinningShaderLookup(nullptr);
        JobSystemTest::TearDown();
    }
    SkinningPoseData* MakePoses(uint32_t bones)
    {
        SkinningPoseData* poses = TOLVO_NEW(SkinningPoseData, kMemGfxDevice)(kMemGfxDevice);
        matrices.assign(size_t(bones) * 16, 0.0f);
        for (size_t i = 0; i < matrices.size(); ++i)
            matrices[i] = float(i);
        poses->boneCount = bones;
        poses->matrices = matrices.data();
        return poses;
    }

    ComputeShader shader{kMemShader, kCreateObjectDefault};
    SkinningDevice device;
    std::vector<float> matrices;
    GfxSkinComputeParameters parameters;
};

std::vector<std::string> Dispatches(const RecordingGfxDevice& device)
{
    return device.CallsNamed("DispatchComputeProgram");
}
} // namespace

TEST_F(ComputeSkinningTest, WaitsForTheShaderAndDispatchesOddKindsOnly)
{
    parameters.vertexCount = 100;
    parameters.skinKind = 1;
    device.SkinMeshOnGPUCompute(parameters);
    device.SkinMeshOnGPUCompute(parameters);
    EXPECT_EQ(2, g_Lookups) << "looked up again while missing";
    EXPECT_TRUE(Dispatches(device).empty());

    g_Shader = &shader;
    for (uint32_t kind : {2u, 9u, 0u})
    {
        parameters.skinKind = kind;
        device.SkinMeshOnGPUCompute(parameters);
    }
    EXPECT_EQ(3, g_Lookups) << "found once, kept from then on";
    EXPECT_TRUE(Dispatches(device).empty());

    int buffers[4];
    parameters = {reinterpret_cast<GfxBuffer*>(&buffers[0]), reinterpret_cast<GfxBuffer*>(&buffers[1]),
                  reinterpret_cast<GfxBuffer*>(&buffers[2]), reinterpret_cast<GfxBuffer*>(&buffers[3]),
                  100, 3, 5};
    device.SkinMeshOnGPUCompute(parameters);
    EXPECT_EQ(6, GetSkinningKernelIndex(3, 5));
    const std::vector<std::string> dispatches = Dispatches(device);
    ASSERT_EQ(1u, dispatches.size());
    EXPECT_EQ(GfxRecordText(shader.GetKernel(6)->program) + " 2 1 1",
              dispatches[0].substr(std::strlen("DispatchComputeProgram ")));
    const std::vector<ComputeShader::BufferBinding>& bound = shader.GetKernel(6)->buffers;
    const char* names[4] = {"g_mBones", "g_SourceVBO", "g_SourceSkin", "g_MeshVertsOut"};
    const int order[4] = {2, 0, 1, 3};
    ASSERT_EQ(4u, bound.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(names[i], bound[i].name.GetName());
        EXPECT_EQ(&buffers[order[i]], bound[i].buffer);
    }
    ASSERT_EQ(1u, shader.GetValues().size());
    EXPECT_STREQ("g_VertCount", shader.GetValues()[0].name.GetName());
    int32_t count;
    std::memcpy(&count, shader.GetValues()[0].bytes.data(), 4);
    EXPECT_EQ(100, count);
    EXPECT_EQ(1u, device.CallsNamed("UpdateComputeResources").size());

    // A kernel the shader lacks is not dispatched.
    parameters.layout = 10;
    device.SkinMeshOnGPUCompute(parameters);
    EXPECT_EQ(1u, Dispatches(device).size());
}

namespace
{
void WritePoses(void* data)
{
    float* m = static_cast<float*>(data);
    m[0] = 42.0f;
}
} // namespace

TEST_F(ComputeSkinningTest, BonePoseBuffersAreReusedForTheSameCount)
{
    BonePoseBuffer buffer;
    buffer.Release(); // nothing yet: nothing happens
    EXPECT_TRUE(device.CallsNamed("DeleteBuffer").empty());

    SkinningPoseData* poses = MakePoses(3);
    poses->Retain(); // the test keeps one reference to look at
    ScheduleJob(poses->fence, WritePoses, matrices.data(), kScheduleImmediate);
    buffer.Update(*poses);
    ASSERT_NE(nullptr, buffer.GetBuffer());
    GfxBuffer* first = buffer.GetBuffer();
    EXPECT_EQ(192u, first->desc.size);
    EXPECT_EQ(4u, first->desc.target);
    EXPECT_EQ(64u, first->desc.stride);
    EXPECT_NE(0u, first->desc.bufferId);
    EXPECT_EQ(48u, device.uploaded.size());
    EXPECT_EQ(42.0f, device.uploaded[0]) << "uploaded after the pose job";
    EXPECT_EQ(1, poses->GetRefCount()) << "the device dropped the reference it was handed";

    poses->Retain();
    buffer.Update(*poses);
    EXPECT_EQ(first, buffer.GetBuffer());
    EXPECT_EQ(1u, device.CallsNamed("CreateBuffer").size());

    SkinningPoseData* more = MakePoses(4);
    buffer.Update(*more); // the last reference: freed by the device
    EXPECT_EQ(1u, device.CallsNamed("DeleteBuffer").size());
    EXPECT_EQ(2u, device.CallsNamed("CreateBuffer").size());
    EXPECT_EQ(256u, buffer.GetBuffer()->desc.size);

    buffer.Release();
    buffer.Release();
    EXPECT_EQ(2u, device.CallsNamed("DeleteBuffer").size());
    EXPECT_EQ(nullptr, buffer.GetBuffer());
    device.ReleaseRefCountedResource(poses);
}

TEST_F(ComputeSkinningTest, UploadsNeverPassTheBuffer)
{
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* small = device.CreateBuffer(desc, nullptr, 0);
    device.UpdateSkinBonePoses(small, MakePoses(5));
    EXPECT_EQ(16u, device.uploaded.size());
    device.UpdateSkinBonePoses(small, nullptr);
    EXPECT_EQ(1u, device.CallsNamed("SetComputeBufferData").size());
    device.DeleteBuffer(small);
}

TEST(ComputeShaderKernels, DispatchNeedsAKernelAndGroups)
{
    if (!FastPropertyNameRegistry::Exists())
        FastPropertyNameRegistry::StaticInitialize();
    RecordingGfxDevice device;
    ComputeShader shader(kMemShader, kCreateObjectDefault);
    FastPropertyName name;
    name.SetName("_Buffer");
    EXPECT_FALSE(shader.SetBufferParam(0, name, nullptr, 0));
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1, nullptr));
    const int32_t kernel = shader.AddKernel(nullptr);
    EXPECT_TRUE(shader.SetBufferParam(kernel, name, &device, 0));
    EXPECT_TRUE(shader.SetBufferParam(kernel, name, &shader, 1)); // replaces
    ASSERT_EQ(1u, shader.GetKernel(kernel)->buffers.size());
    EXPECT_EQ(&shader, shader.GetKernel(kernel)->buffers[0].buffer);
    EXPECT_FALSE(shader.Dispatch(kernel, 0, 1, 1, nullptr));
    EXPECT_FALSE(shader.Dispatch(-1, 1, 1, 1, nullptr));
    EXPECT_TRUE(shader.Dispatch(kernel, 4, 2, 1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"DispatchComputeProgram null 4 2 1"}),
              device.CallsNamed("DispatchComputeProgram"));
}
