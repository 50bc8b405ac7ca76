#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// A null device that keeps a copy of every buffer's initial data.
class DataKeepingDevice : public NullGfxDevice
{
public:
    std::map<const GfxBuffer*, std::vector<uint8_t>> data;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> constantUpdates;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override
    {
        GfxBuffer* buffer = NullGfxDevice::CreateBuffer(desc, initialData, flags);
        const uint8_t* bytes = static_cast<const uint8_t*>(initialData);
        data[buffer] = bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + desc.size) : std::vector<uint8_t>();
        return buffer;
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        data.erase(buffer);
        NullGfxDevice::DeleteBuffer(buffer);
    }
    void UpdateConstantBuffer(int32_t id, uint32_t size, const void* bytes) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        constantUpdates.emplace_back(id, std::vector<uint8_t>(p, p + size));
    }
};

class GfxDeviceBuffersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        NullGfxDevice::InitCaps();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override { GetGraphicsCaps() = m_SavedCaps; }
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(GfxDeviceBuffersTest, DefaultVertexBuffersHoldTheDefaultElementsAndGrowInPowersOfTwo)
{
    GetGraphicsCaps().hasZeroStrideVertexStreams = false;
    DataKeepingDevice device;
    GfxDefaultVertexBuffer one = device.GetDefaultVertexBuffer(1, 0);
    ASSERT_NE(nullptr, one.buffer);
    EXPECT_EQ(28u, one.stride);
    EXPECT_EQ(28u, one.buffer->desc.size);
    GfxDefaultVertexBuffer grown = device.GetDefaultVertexBuffer(1, 5);
    EXPECT_EQ(224u, grown.buffer->desc.size);
    const std::vector<uint8_t>& bytes = device.data[grown.buffer];
    const float expected[7] = {0, 0, -1, 1, 0, 0, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, std::memcmp(expected, bytes.data() + 28 * i, 28)) << i;
    EXPECT_EQ(grown.buffer, device.GetDefaultVertexBuffer(1, 8).buffer); // reused while it fits

    // Large requests build their data on the heap (2048 x 16 bytes).
    GfxDefaultVertexBuffer colors = device.GetDefaultVertexBuffer(0, 2000);
    EXPECT_EQ(16u, colors.stride);
    EXPECT_EQ(2048u * 16u, colors.buffer->desc.size);
    const uint32_t colorWords[4] = {0x00FF0000u, 0xFF0000FFu, 0xFFFFFFFFu, 0};
    EXPECT_EQ(0, std::memcmp(colorWords, device.data[colors.buffer].data() + 16 * 2047, 16));

    GetGraphicsCaps().hasZeroStrideVertexStreams = true;
    GfxDefaultVertexBuffer shared = device.GetDefaultVertexBuffer(0, 100000);
    EXPECT_EQ(colors.buffer, shared.buffer);
    EXPECT_EQ(0u, shared.stride);
}

TEST_F(GfxDeviceBuffersTest, QuadIndexBuffers)
{
    DataKeepingDevice device;
    GetGraphicsCaps().has32BitIndexBuffer = true;
    GfxBuffer* small = device.GetQuadIndexBuffer(16384);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(196608u, small->desc.size);
    EXPECT_EQ(small, device.GetQuadIndexBuffer(1));
    uint16_t first[12];
    std::memcpy(first, device.data[small].data(), sizeof(first));
    const uint16_t expected16[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected16, first, sizeof(first)));

    GfxBuffer* large = device.GetQuadIndexBuffer(16385);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(393240u, large->desc.size);
    uint32_t last[6];
    std::memcpy(last, device.data[large].data() + 393240 - 24, 24);
    const uint32_t expected32[6] = {65536, 65537, 65538, 65536, 65538, 65539};
    EXPECT_EQ(0, std::memcmp(expected32, last, 24));
    EXPECT_EQ(large, device.GetQuadIndexBuffer(16385));

    GetGraphicsCaps().has32BitIndexBuffer = false;
    EXPECT_EQ(nullptr, device.GetQuadIndexBuffer(20000));
    device.ReleaseAuxiliaryBuffers();
    EXPECT_TRUE(device.data.empty());
    EXPECT_EQ(0, device.CountLinkedBuffers());
}

TEST_F(GfxDeviceBuffersTest, LinkingTwiceKeepsTheRingWhole)
{
    DataKeepingDevice device;
    GfxBuffer a, b;
    device.LinkBuffer(&a);
    device.LinkBuffer(&b);
    device.LinkBuffer(&a);
    EXPECT_EQ(2, device.CountLinkedBuffers());
    device.UnlinkBuffer(&a);
    device.UnlinkBuffer(&a);
    EXPECT_EQ(1, device.CountLinkedBuffers());
    device.UnlinkBuffer(&b);
    EXPECT_EQ(0, device.CountLinkedBuffers());
}

TEST_F(GfxDeviceBuffersTest, ConstantBufferBlocksAreUploadedAfterTheirJob)
{
    DataKeepingDevice device;
    const uint32_t sizes[2] = {32, 48};
    void* blocks[2];
    device.AllocateConstantBufferData(blocks, sizes, 2);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[i]) % 16);
        std::memset(blocks[i], 0x10 + i, sizes[i]);
    }
    const uint64_t ids[2] = {7, 9};
    JobFence fence;
    device.UpdateConstantBuffersAfterJob(fence, blocks, ids, sizes, 2);
    ASSERT_EQ(2u, device.constantUpdates.size());
    EXPECT_EQ(9, device.constantUpdates[1].first);
    EXPECT_EQ(std::vector<uint8_t>(48, 0x11), device.constantUpdates[1].second);
}

TEST_F(GfxDeviceBuffersTest, TheBaseHasNoAsynchronousReadback)
{
    LogTestCapture capture;
    DataKeepingDevice device;
    AsyncReadbackData* data = device.CreateAsyncReadbackData();
    EXPECT_EQ(0x7FFFFFFF, data->status);
    data->status = 0;
    device.RequestAsyncReadbackData(data, nullptr);
    device.RequestAsyncReadbackData(nullptr, nullptr);
    EXPECT_EQ(kAsyncReadbackFailed, data->status);
    EXPECT_EQ((std::vector<std::string>{"This GfxDevice does not support asynchronous readback"}),
              capture.Messages());
    device.DeleteAsyncReadbackData(data);
}

TEST_F(GfxDeviceBuffersTest, AsynchronousCommandsRunInOrderOnTheirDevice)
{
    DataKeepingDevice device;
    struct Command : GfxDeviceAsyncCommand
    {
        std::vector<int>* log = nullptr;
        int id = 0;
        void Execute() override { log->push_back(device != nullptr ? id : -1); }
    };
    std::vector<int> log;
    Command commands[3];
    GfxDeviceAsyncCommand* list[3];
    for (int i = 0; i < 3; ++i)
    {
        commands[i].log = &log;
        commands[i].id = i + 1;
        list[i] = &commands[i];
    }
    JobFence fence;
    device.ExecuteAsync(
        3, [](GfxDeviceAsyncCommand* c, void* user) { static_cast<std::vector<int>*>(user)->push_back(
               10 * static_cast<Command*>(c)->id); },
        list, &log, fence);
    EXPECT_EQ((std::vector<int>{10, 1, 20, 2, 30, 3}), log);
}
