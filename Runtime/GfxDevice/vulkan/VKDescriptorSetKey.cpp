// Writing a described descriptor set.
#include "Runtime/GfxDevice/vulkan/VKDescriptorSetKey.h"

void WriteDescriptorSetContents(VkDescriptorSet set, const DescriptorSetKey& key, VkDevice device)
{
    for (uint32_t i = 0; i < uint32_t(kVKMaxDescriptorBindings) && (key.bindingMask >> i) != 0; ++i)
    {
        if (!(key.bindingMask & (1u << i)))
            continue;
        VkWriteDescriptorSet write = {};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstSet = set;
        write.dstBinding = i;
        write.descriptorCount = 1;
        write.descriptorType = VkDescriptorType(key.types[i]);
        const void* slot = key.descriptors[i];
        switch (key.types[i])
        {
            case VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER:
            case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
            case VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT:
                write.pImageInfo = static_cast<const VkDescriptorImageInfo*>(slot);
                break;
            case VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER:
            case VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER:
                write.pTexelBufferView = static_cast<const VkBufferView*>(slot);
                break;
            case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
            case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER:
            case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC:
                write.pBufferInfo = static_cast<const VkDescriptorBufferInfo*>(slot);
                break;
            default: continue;
        }
        vulkan.vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
    }
}
