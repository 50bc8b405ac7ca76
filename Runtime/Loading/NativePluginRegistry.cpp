// The registry of opened native plug-ins and the calls the engine makes on them.
#include "Runtime/Loading/NativePluginRegistry.h"

dynamic_array<NativePlugin>* NativePluginRegistry::s_Plugins = nullptr;
int32_t NativePluginRegistry::s_RendererType = 0;

namespace
{
constexpr int32_t kOpenGLRendererTypes[] = {8, 11, 17};

bool HasDevice(const NativePluginDeviceServices& device)
{
    return device.hasGfxDevice != nullptr && device.hasGfxDevice();
}

bool OnOtherThanDeviceThread(const NativePluginDeviceServices& device)
{
    return device.isUnderlyingGfxDeviceThread != nullptr && !device.isUnderlyingGfxDeviceThread();
}

void Call(void (*function)())
{
    if (function != nullptr)
        function();
}
} // namespace

NativePluginDeviceServices& GetNativePluginDeviceServices()
{
    static NativePluginDeviceServices s_Services;
    return s_Services;
}

GraphicsDeviceEventCallbacks& GetGraphicsDeviceEventCallbacks()
{
    static GraphicsDeviceEventCallbacks s_Callbacks;
    return s_Callbacks;
}

void NativePluginRegistry::Initialize()
{
    if (s_Plugins == nullptr)
        s_Plugins = TOLVO_NEW(dynamic_array<NativePlugin>, kMemDynamicArray)(kMemDynamicArray);
}

void NativePluginRegistry::Cleanup()
{
    if (s_Plugins == nullptr)
        return;
    TOLVO_DELETE(s_Plugins, kMemDynamicArray);
    s_Plugins = nullptr;
}

void NativePluginRegistry::Register(void* library, const NativePluginEntryPoints& entryPoints)
{
    Initialize();
    for (const NativePlugin& plugin : *s_Plugins)
    {
        if (plugin.library == library)
            return;
    }
    NativePlugin record;
    record.library = library;
    record.entryPoints = entryPoints;
    s_Plugins->push_back(record);

    const NativePluginDeviceServices& device = GetNativePluginDeviceServices();
    const bool hasDevice = HasDevice(device);
    const bool borrowContext = hasDevice && OnOtherThanDeviceThread(device);
    if (entryPoints.pluginLoad != nullptr)
    {
        if (borrowContext)
            Call(device.acquireContextOwnership);
        entryPoints.pluginLoad(device.getPluginInterfaceRegistry != nullptr ? device.getPluginInterfaceRegistry()
                                                                            : nullptr);
        const int32_t renderer = hasDevice && device.getRendererType != nullptr ? device.getRendererType() : 0;
        for (int32_t type : kOpenGLRendererTypes)
        {
            if (hasDevice && renderer == type)
                Call(device.invalidateState);
        }
        if (borrowContext)
            Call(device.releaseContextOwnership);
    }
    if (hasDevice && entryPoints.setGraphicsDevice != nullptr)
    {
        if (borrowContext)
            Call(device.acquireContextOwnership);
        entryPoints.setGraphicsDevice(device.getNativeGfxDevice != nullptr ? device.getNativeGfxDevice() : nullptr,
                                      device.getRendererType != nullptr ? device.getRendererType() : 0,
                                      kGfxDeviceEventInitialize);
        if (borrowContext)
            Call(device.releaseContextOwnership);
    }
    if ((entryPoints.renderingExtEvent != nullptr || entryPoints.renderingExtQuery != nullptr) &&
        device.addRenderingExtension != nullptr)
        device.addRenderingExtension(library, entryPoints.renderingExtEvent, entryPoints.renderingExtQuery);
    if (entryPoints.shaderCompilerExtEvent != nullptr && device.setShaderCompilerExtension != nullptr)
        device.setShaderCompilerExtension(library, entryPoints.shaderCompilerExtEvent);
}

void NativePluginRegistry::SendGraphicsDeviceEvent(void* device, int32_t rendererType, int32_t eventType)
{
    if (eventType == kGfxDeviceEventInitialize)
        s_RendererType = rendererType;
    GetGraphicsDeviceEventCallbacks().Invoke(eventType);
    // Read afresh after each call: a plug-in may register another while it is told.
    for (size_t i = 0; s_Plugins != nullptr && i < s_Plugins->size(); ++i)
    {
        if (auto function = (*s_Plugins)[i].entryPoints.setGraphicsDevice)
            function(device, rendererType, eventType);
    }
}

void NativePluginRegistry::SendRenderEvent(int32_t eventID)
{
    const NativePluginDeviceServices& device = GetNativePluginDeviceServices();
    if (!HasDevice(device) || s_Plugins == nullptr)
        return;
    for (size_t i = 0; i < s_Plugins->size(); ++i)
    {
        auto function = (*s_Plugins)[i].entryPoints.renderEvent;
        if (function == nullptr)
            continue;
        Call(device.beforePluginRender);
        function(eventID);
        Call(device.afterPluginRender);
    }
}

int32_t NativePluginRegistry::GetPluginCount()
{
    return s_Plugins != nullptr ? static_cast<int32_t>(s_Plugins->size()) : 0;
}

int32_t NativePluginRegistry::GetAudioEffectDefinitions(int32_t index, void*** out)
{
    if (s_Plugins == nullptr || index < 0 || static_cast<size_t>(index) >= s_Plugins->size())
        return 0;
    auto function = (*s_Plugins)[static_cast<size_t>(index)].entryPoints.getAudioEffectDefinitions;
    return function != nullptr ? function(out) : 0;
}
