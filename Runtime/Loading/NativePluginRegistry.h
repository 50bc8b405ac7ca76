// `NativePluginRegistry`: the game's native plug-in libraries the player opened, each with the optional entry
// points the engine calls. It tells every plug-in when a graphics device comes or goes, forwards render events
// and hands the audio mixer the audio effects plug-ins define. It never unloads a library itself; the plug-in
// loader empties it. No lock: callers do not register on one thread while another walks the list.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Startup/FixedCallbackArray.h"

struct NativePluginEntryPoints
{
    void (*setGraphicsDevice)(void* device, int32_t rendererType, int32_t eventType) = nullptr;
    void (*renderEvent)(int32_t eventID) = nullptr;
    int32_t (*getAudioEffectDefinitions)(void*** definitions) = nullptr;
    void (*pluginLoad)(void* interfaces) = nullptr;
    void (*pluginUnload)() = nullptr;
    void (*renderingExtEvent)() = nullptr;
    void (*renderingExtQuery)() = nullptr;
    void (*shaderCompilerExtEvent)() = nullptr;
};

struct NativePlugin
{
    void* library = nullptr;
    NativePluginEntryPoints entryPoints;
};

enum : int32_t
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1
};

// What the registry needs of the graphics device layer, which installs it; absent entries mean "no device".
struct NativePluginDeviceServices
{
    bool (*hasGfxDevice)() = nullptr;
    bool (*isUnderlyingGfxDeviceThread)() = nullptr;
    void (*acquireContextOwnership)() = nullptr;
    void (*releaseContextOwnership)() = nullptr;
    void (*invalidateState)() = nullptr;
    void* (*getNativeGfxDevice)() = nullptr;
    int32_t (*getRendererType)() = nullptr;
    void (*beforePluginRender)() = nullptr;
    void (*afterPluginRender)() = nullptr;
    void* (*getPluginInterfaceRegistry)() = nullptr;
    void (*addRenderingExtension)(void* library, void (*event)(), void (*query)()) = nullptr;
    void (*setShaderCompilerExtension)(void* library, void (*event)()) = nullptr;
};
NativePluginDeviceServices& GetNativePluginDeviceServices();

// Device events for the engine's own listeners (the plug-in graphics interface adds plug-ins' callbacks here).
typedef FixedCallbackArray<int32_t> GraphicsDeviceEventCallbacks;
GraphicsDeviceEventCallbacks& GetGraphicsDeviceEventCallbacks();

class NativePluginRegistry
{
public:
    // A library already recorded is ignored (its load entry point is not called again).
    static void Register(void* library, const NativePluginEntryPoints& entryPoints);
    static void SendGraphicsDeviceEvent(void* device, int32_t rendererType, int32_t eventType);
    static void SendRenderEvent(int32_t eventID);
    static int32_t GetPluginCount();
    // 0 without touching out for an index past the end or a plug-in without the entry point.
    static int32_t GetAudioEffectDefinitions(int32_t index, void*** out);
    static int32_t GetRendererType() { return s_RendererType; }

    // The plug-in loader: the array's creation and release, and emptying it after unloading every library.
    static void Initialize();
    static void Cleanup();
    static dynamic_array<NativePlugin>* GetPlugins() { return s_Plugins; }

private:
    static dynamic_array<NativePlugin>* s_Plugins;
    static int32_t s_RendererType;
};
