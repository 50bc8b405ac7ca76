// The native plug-in registry: registration once per library, device and render events, audio effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/NativePluginRegistry.h"

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
void Note(const std::string& call)
{
    Calls().push_back(call);
}

int32_t g_Renderer = 0;
bool g_HasDevice = false;

class NativePluginRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        NativePluginDeviceServices& device = GetNativePluginDeviceServices();
        device.hasGfxDevice = [] { return g_HasDevice; };
        device.isUnderlyingGfxDeviceThread = [] { return false; };
        device.acquireContextOwnership = [] { Note("acquire"); };
        device.releaseContextOwnership = [] { Note("release"); };
        device.invalidateState = [] { Note("invalidate"); };
        device.getRendererType = [] { return g_Renderer; };
        device.beforePluginRender = [] { Note("before"); };
        device.afterPluginRender = [] { Note("after"); };
        g_HasDevice = false;
        g_Renderer = 0;
    }
    void TearDown() override
    {
        NativePluginRegistry::Cleanup();
        GetNativePluginDeviceServices() = NativePluginDeviceServices();
    }
    static NativePluginEntryPoints Full()
    {
        NativePluginEntryPoints e;
        e.pluginLoad = [](void*) { Note("load"); };
        e.setGraphicsDevice = [](void*, int32_t renderer, int32_t event) {
            Note("device " + std::to_string(renderer) + " " + std::to_string(event));
        };
        e.renderEvent = [](int32_t id) { Note("render " + std::to_string(id)); };
        e.getAudioEffectDefinitions = [](void*** out) {
            *out = nullptr;
            return int32_t(3);
        };
        return e;
    }
    int m_Library[2] = {0, 0};
};
} // namespace

TEST_F(NativePluginRegistryTest, ALibraryIsRecordedOnceAndLoadedOnce)
{
    NativePluginRegistry::Register(&m_Library[0], Full());
    NativePluginRegistry::Register(&m_Library[0], Full());
    NativePluginRegistry::Register(&m_Library[1], NativePluginEntryPoints()); // no entry point at all
    EXPECT_EQ(NativePluginRegistry::GetPluginCount(), 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"load"})); // no device yet: no device event
}

TEST_F(NativePluginRegistryTest, LoadWithADeviceBorrowsTheContextAndInvalidatesOnlyOpenGL)
{
    struct Case
    {
        int32_t renderer;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {17, {"acquire", "load", "invalidate", "release", "acquire", "device 17 0", "release"}},
        {21, {"acquire", "load", "release", "acquire", "device 21 0", "release"}},
    };
    for (const Case& c : cases)
    {
        NativePluginRegistry::Cleanup();
        Calls().clear();
        g_HasDevice = true;
        g_Renderer = c.renderer;
        NativePluginRegistry::Register(&m_Library[0], Full());
        EXPECT_EQ(Calls(), c.calls) << c.renderer;
    }
}

TEST_F(NativePluginRegistryTest, EventsReachEveryPluginInOrder)
{
    NativePluginRegistry::Register(&m_Library[0], Full());
    NativePluginRegistry::Register(&m_Library[1], Full());
    Calls().clear();
    NativePluginRegistry::SendRenderEvent(5); // no device: nobody hears it
    EXPECT_TRUE(Calls().empty());
    NativePluginRegistry::SendGraphicsDeviceEvent(nullptr, 4, kGfxDeviceEventInitialize);
    EXPECT_EQ(NativePluginRegistry::GetRendererType(), 4);
    g_HasDevice = true;
    NativePluginRegistry::SendRenderEvent(7);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"device 4 0", "device 4 0", "before", "render 7", "after", "before",
                                                 "render 7", "after"}));
    NativePluginRegistry::SendGraphicsDeviceEvent(nullptr, 8, kGfxDeviceEventShutdown);
    EXPECT_EQ(NativePluginRegistry::GetRendererType(), 4); // only an initialise event records it
}

TEST_F(NativePluginRegistryTest, AudioEffectDefinitionsByIndex)
{
    NativePluginRegistry::Register(&m_Library[0], Full());
    NativePluginRegistry::Register(&m_Library[1], NativePluginEntryPoints());
    void** definitions = reinterpret_cast<void**>(&m_Library[0]);
    EXPECT_EQ(NativePluginRegistry::GetAudioEffectDefinitions(0, &definitions), 3);
    EXPECT_EQ(definitions, nullptr);
    void** untouched = reinterpret_cast<void**>(&m_Library[1]);
    EXPECT_EQ(NativePluginRegistry::GetAudioEffectDefinitions(1, &untouched), 0);
    EXPECT_EQ(NativePluginRegistry::GetAudioEffectDefinitions(2, &untouched), 0);
    EXPECT_EQ(NativePluginRegistry::GetAudioEffectDefinitions(-1, &untouched), 0);
    EXPECT_EQ(untouched, reinterpret_cast<void**>(&m_Library[1]));
}
