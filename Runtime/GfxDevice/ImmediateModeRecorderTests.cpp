#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class ImmediateDevice : public NullGfxDevice
{
public:
    bool shaderActive = true;
    MemoryDynamicVertexBuffer* buffers = nullptr;
    DynamicVertexBuffer* CreateDynamicBuffers() override { return buffers = new MemoryDynamicVertexBuffer(); }
    bool IsShaderActive(int32_t) override { return shaderActive; }
};

uint32_t Primitives(const MemoryDynamicVertexBuffer::Draw& d)
{
    return ImmediatePrimitiveCount(static_cast<GfxPrimitiveType>(d.topology),
                                   static_cast<uint32_t>(d.Vertices<ImmediateVertex>().size()));
}
} // namespace

TEST(ImmediateModeRecorder, TriangleListsAreCutIntoChunksOf768)
{
    ImmediateDevice device;
    device.ImmediateBegin(kPrimitiveTriangles, 0x7);
    for (int i = 0; i < 769; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    ASSERT_EQ(1u, device.buffers->draws.size());
    EXPECT_EQ(256u, Primitives(device.buffers->draws[0]));
    device.ImmediateEnd(); // the 769th vertex alone makes no triangle
    EXPECT_EQ(1u, device.buffers->draws.size());
    EXPECT_EQ(2, device.buffers->released);
}

TEST(ImmediateModeRecorder, StripsContinueAcrossTheCut)
{
    ImmediateDevice device;
    device.ImmediateBegin(kPrimitiveTriangleStrip, 0);
    for (int i = 0; i < 1000; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    ASSERT_EQ(2u, device.buffers->draws.size());
    EXPECT_EQ(766u, Primitives(device.buffers->draws[0]));
    const std::vector<ImmediateVertex>& second = device.buffers->draws[1].Vertices<ImmediateVertex>();
    ASSERT_EQ(1000u - 768u + 2u, second.size());
    EXPECT_EQ(766.0f, second[0].position[0]); // the 767th and 768th vertices start the second chunk
    EXPECT_EQ(767.0f, second[1].position[0]);
    EXPECT_EQ(998u, Primitives(device.buffers->draws[0]) + Primitives(device.buffers->draws[1])); // none lost
}

TEST(ImmediateModeRecorder, VertexAttributesAndEmptySequences)
{
    ImmediateDevice device;
    device.ImmediateColor(1, 0, 0, 1); // does not survive Begin
    device.ImmediateBegin(kPrimitiveTriangles, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateColor(0, 1, 0, 0.5f);
    device.ImmediateTexCoord(2, 7, 8, 9);
    device.ImmediateTexCoord(6, 1, 1, 1);
    device.ImmediateTexCoord(12, 1, 1, 1);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateVertex(2, 0, 0);
    device.ImmediateEnd();
    ASSERT_EQ(1u, device.buffers->draws.size());
    const std::vector<ImmediateVertex>& v = device.buffers->draws[0].Vertices<ImmediateVertex>();
    EXPECT_EQ(1.0f, v[0].color[0]);
    EXPECT_EQ(1.0f, v[0].color[1]);
    EXPECT_EQ(0.0f, v[1].color[0]);
    EXPECT_EQ(0.5f, v[2].color[3]);
    EXPECT_EQ(8.0f, v[2].texCoords[2][1]);
    EXPECT_EQ(0.0f, v[2].texCoords[1][1]);

    device.ImmediateBegin(kPrimitiveTriangles, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd(); // two vertices: released, nothing drawn
    EXPECT_EQ(1u, device.buffers->draws.size());
    EXPECT_EQ(2, device.buffers->released);
    device.ImmediateEnd(); // idle: ignored
    EXPECT_EQ(2, device.buffers->released);
}

TEST(ImmediateModeRecorder, EndWithoutAPassReportsAndDrawsNothing)
{
    LogTestCapture capture;
    ImmediateDevice device;
    device.shaderActive = false;
    device.ImmediateBegin(kPrimitiveLines, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.buffers->draws.empty());
    EXPECT_EQ(1, device.buffers->released);
    EXPECT_TRUE(capture.HasEntry("GL.End requires material.SetPass before!"));
}

TEST(ImmediateModeRecorder, WithoutAChunkNothingIsRecorded)
{
    ImmediateDevice device;
    GetGfxDeviceDynamicBuffers(device);
    device.buffers->refuse = true;
    device.ImmediateBegin(kPrimitivePoints, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.buffers->draws.empty());
    EXPECT_EQ(0, device.buffers->released);
}
