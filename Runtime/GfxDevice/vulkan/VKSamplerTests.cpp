// Sampler keys and their create infos, the device-event registry and descriptor writes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/vulkan/VKDescriptorSetKey.h"
#include "Runtime/GfxDevice/vulkan/VKDeviceEventRegistry.h"
#include "Runtime/GfxDevice/vulkan/VKSampler.h"

namespace
{
class VKSamplerTest : public ::testing::Test
{
protected:
    void SetUp() override { GetGraphicsCaps().maxAnisoLevel = 8; }
    void TearDown() override
    {
        GetGraphicsCaps() = m_Caps;
        SetMirrorOnceSupported(true);
    }
    GraphicsCaps m_Caps = GetGraphicsCaps();
};
} // namespace

TEST_F(VKSamplerTest, KeyPacksTheSettingsBitByBit)
{
    const SamplerSettings settings = {2, 1, 3, 0, 16, -0.5f, 1};
    const VKSamplerKey key = PackSamplerKey(settings);
    EXPECT_EQ(16, key.bytes[0]);
    EXPECT_EQ(2 | (1 << 2) | (1 << 4) | (3 << 6), key.bytes[1]);
    EXPECT_EQ(0, key.bytes[2]);
    EXPECT_EQ(0, key.bytes[3]);
    float bias;
    std::memcpy(&bias, key.bytes + 4, 4);
    EXPECT_EQ(-0.5f, bias);
}

TEST_F(VKSamplerTest, CreateInfoFollowsTheKey)
{
    const SamplerSettings trilinear = {2, 1, 3, 0, 16, 0.25f, 1};
    VkSamplerCreateInfo info = MakeSamplerCreateInfo(PackSamplerKey(trilinear));
    EXPECT_EQ(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO, info.sType);
    EXPECT_EQ(VK_FILTER_LINEAR, info.magFilter);
    EXPECT_EQ(VK_FILTER_LINEAR, info.minFilter);
    EXPECT_EQ(VK_SAMPLER_MIPMAP_MODE_LINEAR, info.mipmapMode);
    EXPECT_EQ(VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, info.addressModeU);
    EXPECT_EQ(VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE, info.addressModeV);
    EXPECT_EQ(VK_SAMPLER_ADDRESS_MODE_REPEAT, info.addressModeW);
    EXPECT_EQ(VkBool32(VK_TRUE), info.anisotropyEnable);
    EXPECT_EQ(8.0f, info.maxAnisotropy);
    EXPECT_EQ(0.25f, info.mipLodBias);
    EXPECT_EQ(VkBool32(VK_FALSE), info.compareEnable);
    EXPECT_EQ(VK_COMPARE_OP_NEVER, info.compareOp);
    EXPECT_EQ(0.0f, info.minLod);
    EXPECT_EQ(FLT_MAX, info.maxLod);
    EXPECT_EQ(VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK, info.borderColor);
    SetMirrorOnceSupported(false);
    EXPECT_EQ(VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT, MakeSamplerCreateInfo(PackSamplerKey(trilinear)).addressModeV);

    const struct
    {
        SamplerSettings settings;
        VkFilter filter;
        VkSamplerMipmapMode mip;
        float anisotropy;
        VkBool32 anisotropyEnable;
        VkBool32 compare;
        VkSamplerAddressMode wrapW;
    } cases[] = {
        {{0, 0, 0, 1, 0, 0, 0}, VK_FILTER_NEAREST, VK_SAMPLER_MIPMAP_MODE_NEAREST, 1.0f, VK_FALSE, VK_TRUE,
         VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE},
        {{1, 0, 0, 2, 1, 0, 1}, VK_FILTER_LINEAR, VK_SAMPLER_MIPMAP_MODE_NEAREST, 1.0f, VK_FALSE, VK_FALSE,
         VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT},
        {{1, 0, 0, 0, 4, 0, 3}, VK_FILTER_LINEAR, VK_SAMPLER_MIPMAP_MODE_NEAREST, 4.0f, VK_TRUE, VK_FALSE,
         VK_SAMPLER_ADDRESS_MODE_REPEAT},
    };
    for (const auto& c : cases)
    {
        info = MakeSamplerCreateInfo(PackSamplerKey(c.settings));
        EXPECT_EQ(c.filter, info.magFilter);
        EXPECT_EQ(c.mip, info.mipmapMode);
        EXPECT_EQ(c.anisotropy, info.maxAnisotropy);
        EXPECT_EQ(c.anisotropyEnable, info.anisotropyEnable);
        EXPECT_EQ(c.compare, info.compareEnable);
        EXPECT_EQ(c.compare ? VK_COMPARE_OP_GREATER : VK_COMPARE_OP_NEVER, info.compareOp);
        EXPECT_EQ(c.wrapW, info.addressModeW);
    }
}

namespace
{
struct RecordingListener : VKDeviceEventListener
{
    explicit RecordingListener(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}
    void Note(const char* what, uint64_t handle)
    {
        m_Log.push_back(std::string(m_Name) + " " + what + " " + std::to_string(handle));
    }
    void OnDescriptorSetLayoutDestroyed(uint64_t h) override { Note("layout", h); }
    void OnAnyBufferDestroyed(uint64_t h) override { Note("any buffer", h); }
    void OnBufferDestroyed(uint64_t h) override { Note("buffer", h); }
    void OnImageDestroyed(uint64_t h) override { Note("image", h); }
    void OnImageViewDestroyed(uint64_t h) override { Note("view", h); }
    void OnFrameEnd() override { Note("frame end", 0); }
    void OnBufferViewDestroyed(uint64_t h) override { Note("buffer view", h); }
    std::vector<std::string>& m_Log;
    const char* m_Name;
};

void BroadcastEveryKind(VKDeviceEventRegistry& registry)
{
    registry.NotifyDescriptorSetLayoutDestroyed(1);
    registry.NotifyAnyBufferDestroyed(2);
    registry.NotifyBufferDestroyed(3);
    registry.NotifyImageDestroyed(4);
    registry.NotifyImageViewDestroyed(5);
    registry.NotifyFrameEnd();
    registry.NotifyBufferViewDestroyed(7);
}
} // namespace

TEST(VKDeviceEventRegistryTest, MasksSelectKindsAndUnregisterMovesTheLastIntoThePlace)
{
    VKDeviceEventRegistry registry;
    std::vector<std::string> log;
    RecordingListener first(log, "first"), second(log, "second"), third(log, "third");
    registry.Register(&first, 0x54);
    BroadcastEveryKind(registry);
    EXPECT_EQ((std::vector<std::string>{"first buffer 3", "first view 5", "first buffer view 7"}), log);

    registry.Register(&second, 0x7F);
    registry.Register(&third, 0x04);
    log.clear();
    registry.NotifyBufferDestroyed(9);
    EXPECT_EQ((std::vector<std::string>{"first buffer 9", "second buffer 9", "third buffer 9"}), log);

    registry.Unregister(&first, 0x54);
    registry.Unregister(&third, 0x01); // not in list 0: unchanged
    log.clear();
    registry.NotifyBufferDestroyed(9);
    EXPECT_EQ((std::vector<std::string>{"third buffer 9", "second buffer 9"}), log);
    EXPECT_EQ(1u, registry.Listeners(kVKEventFrameEnd).size());
    EXPECT_EQ(&GetVKDeviceEventRegistry(), &GetVKDeviceEventRegistry());
}

TEST(VKDescriptorWriteTest, OneUpdatePerBindingWithTheMatchingInformation)
{
    RecordingVulkanTable fake;
    std::vector<VkWriteDescriptorSet> writes;
    fake.vkUpdateDescriptorSets = [&](VkDevice, uint32_t count, const VkWriteDescriptorSet* w, uint32_t copies,
                                      const VkCopyDescriptorSet*) {
        EXPECT_EQ(1u, count);
        EXPECT_EQ(0u, copies);
        writes.push_back(*w);
    };
    DescriptorSetKey key = {};
    key.bindingMask = 0x5 | (1u << 4) | (1u << 6) | (1u << 31);
    key.types[0] = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    key.types[2] = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
    key.types[4] = VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
    key.types[6] = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE; // no layout uses it: skipped
    key.types[31] = VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT;
    const VkDescriptorSet set = RecordingVulkanTable::Handle<VkDescriptorSet>(0x60);
    WriteDescriptorSetContents(set, key, RecordingVulkanTable::Handle<VkDevice>(0x3000));
    ASSERT_EQ(4u, writes.size());
    const struct
    {
        uint32_t binding;
        bool image, buffer, texel;
    } expected[] = {{0, true, false, false}, {2, false, true, false}, {4, false, false, true}, {31, true, false, false}};
    for (size_t i = 0; i < writes.size(); ++i)
    {
        const VkWriteDescriptorSet& w = writes[i];
        EXPECT_EQ(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, w.sType);
        EXPECT_EQ(set, w.dstSet);
        EXPECT_EQ(expected[i].binding, w.dstBinding);
        EXPECT_EQ(1u, w.descriptorCount);
        EXPECT_EQ(0u, w.dstArrayElement);
        EXPECT_EQ(VkDescriptorType(key.types[w.dstBinding]), w.descriptorType);
        const void* slot = key.descriptors[w.dstBinding];
        EXPECT_EQ(expected[i].image ? slot : nullptr, static_cast<const void*>(w.pImageInfo));
        EXPECT_EQ(expected[i].buffer ? slot : nullptr, static_cast<const void*>(w.pBufferInfo));
        EXPECT_EQ(expected[i].texel ? slot : nullptr, static_cast<const void*>(w.pTexelBufferView));
    }
}
