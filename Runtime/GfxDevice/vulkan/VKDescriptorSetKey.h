// DescriptorSetKey: the contents wanted for one descriptor set (what sits at each binding), built by the
// binding state and looked up by the descriptor-set caches; and the write of such contents into a set.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

enum : int32_t
{
    kVKMaxDescriptorBindings = 32,
    kVKDescriptorSlotBytes = 24
};

struct DescriptorSetKey
{
    // Slot i for binding i: a VkDescriptorBufferInfo (types 6, 7, 8), a VkDescriptorImageInfo (1, 3, 10) or a
    // VkBufferView (4, 5); zero when the binding is absent.
    alignas(8) uint8_t descriptors[kVKMaxDescriptorBindings][kVKDescriptorSlotBytes];
    uint64_t layout;      // VkDescriptorSetLayout
    uint32_t bindingMask; // bit i: binding i present
    uint16_t length;      // leading bytes that identify the key: (highest binding + 1) x 24
    uint16_t reserved;
    uint32_t hash; // 0: computed on use
    uint8_t types[kVKMaxDescriptorBindings]; // VkDescriptorType per binding
};
static_assert(sizeof(VkDescriptorImageInfo) == kVKDescriptorSlotBytes, "image slot");
static_assert(sizeof(VkDescriptorBufferInfo) == kVKDescriptorSlotBytes, "buffer slot");

// One vkUpdateDescriptorSets call per present binding, in binding order. Bindings of the types no layout uses
// (sampler, sampled image, dynamic storage buffer) are skipped: a write without its information is invalid.
void WriteDescriptorSetContents(VkDescriptorSet set, const DescriptorSetKey& key, VkDevice device);
