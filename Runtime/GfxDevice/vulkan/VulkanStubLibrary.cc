// A stand-in Vulkan loader for the loader tests: it exports the first bootstrap commands only, so loading stops
// at vkDestroyInstance.
extern "C" {
__attribute__((visibility("default"))) void* vkGetInstanceProcAddr(void*, const char*)
{
    return nullptr;
}
__attribute__((visibility("default"))) int vkCreateInstance(const void*, const void*, void*)
{
    return -3;
}
}
