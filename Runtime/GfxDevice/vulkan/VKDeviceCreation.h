// The Vulkan renderer's entry for the device factory (the only includer).
#pragma once

class GfxDevice;

// Asks DetectVulkan, then creates the context. Null when Vulkan is unusable or the context fails, so the
// factory moves on through the build list; also null until the Vulkan device classes exist (the context is
// then released again).
GfxDevice* CreateVulkanGfxDevice();
