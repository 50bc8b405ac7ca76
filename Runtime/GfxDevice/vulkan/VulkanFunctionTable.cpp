// Loading and unloading of the Vulkan entry-point table.
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

#include <dlfcn.h>

#include <cstdlib>

#include "Runtime/Logging/LogAssert.h"

const char* const kVulkanLibraryName = "libvulkan.so.1";
const char* const kFailedBootstrapVulkanMessage = "Failed to load bootstrap Vulkan functions.";

VulkanFunctionTable vulkan = {};

#define VK_NAME_ENTRY(name) #name,
const char* const kVulkanFunctionNames[kVulkanFunctionCount] = {
    VK_BOOTSTRAP_FUNCTIONS(VK_NAME_ENTRY, VK_NAME_ENTRY) VK_INSTANCE_FUNCTIONS(VK_NAME_ENTRY, VK_NAME_ENTRY)};
#undef VK_NAME_ENTRY

namespace
{
const char* s_LibraryName = nullptr;
bool s_ExitHandlerRegistered = false;
// Stands for "loaded" when a test filled the table itself; never handed to dlclose.
char s_TestTableMarker;

void ClearVulkanTable()
{
    vulkan = VulkanFunctionTable{};
}
} // namespace

void SetVulkanLibraryNameForTests(const char* name)
{
    s_LibraryName = name;
}

void MarkVulkanTableInstalledForTests()
{
    vulkan.library = &s_TestTableMarker;
}

bool LoadVulkanLibrary()
{
    if (vulkan.library != nullptr)
        return true;
    ClearVulkanTable();
    vulkan.library = dlopen(s_LibraryName != nullptr ? s_LibraryName : kVulkanLibraryName, RTLD_NOW);
    if (vulkan.library == nullptr)
        return false;

    bool found = true;
#define VK_BOOTSTRAP_ENTRY(name)                                                                                   \
    if (found)                                                                                                     \
    {                                                                                                              \
        vulkan.name = reinterpret_cast<PFN_##name>(dlsym(vulkan.library, #name));                                  \
        found = vulkan.name != nullptr;                                                                            \
    }
    VK_BOOTSTRAP_FUNCTIONS(VK_BOOTSTRAP_ENTRY, VK_BOOTSTRAP_ENTRY)
#undef VK_BOOTSTRAP_ENTRY
    if (found)
    {
        if (!s_ExitHandlerRegistered)
        {
            s_ExitHandlerRegistered = true;
            std::atexit(&UnloadVulkanLibrary);
        }
        return true;
    }
    ConsolePrintf("%s", kFailedBootstrapVulkanMessage);
    UnloadVulkanLibrary();
    return false;
}

void LoadVulkanInstanceFunctions(VkInstance instance)
{
    if (vulkan.vkGetInstanceProcAddr == nullptr)
        return;
#define VK_INSTANCE_ENTRY(name) vulkan.name = reinterpret_cast<PFN_##name>(vulkan.vkGetInstanceProcAddr(instance, #name));
#define VK_INSTANCE_PLATFORM_ENTRY(name) vulkan.name = vulkan.vkGetInstanceProcAddr(instance, #name);
    VK_INSTANCE_FUNCTIONS(VK_INSTANCE_ENTRY, VK_INSTANCE_PLATFORM_ENTRY)
#undef VK_INSTANCE_ENTRY
#undef VK_INSTANCE_PLATFORM_ENTRY
}

void UnloadVulkanLibrary()
{
    void* library = vulkan.library;
    ClearVulkanTable();
    if (library != nullptr && library != &s_TestTableMarker)
        dlclose(library);
}
