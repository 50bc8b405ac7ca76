#include "Platform/Linux/Screen/DisplayTable.h"

#include "Platform/Linux/SDL/GraphicsContextScope.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Platform/Linux/Screen/ScreenManagerLinux.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerStartup.h"

#include <algorithm>
#include <cstring>

namespace
{
DisplayInfo g_Displays[kMaxDisplayCount];
int32_t g_DisplayCount = 0;

bool InRange(int32_t index) { return index >= 0 && index < g_DisplayCount; }
} // namespace

bool InitializeDisplays()
{
    if (GetForcedGfxRenderer() == kRendererNull || !AreSDLFunctionsLoaded())
        return false;
    ResetDisplays();
    g_DisplayCount = std::clamp(GetVideoDisplayCount(), 0, kMaxDisplayCount);
    for (int32_t i = 0; i < g_DisplayCount; ++i)
    {
        DisplayInfo& info = g_Displays[i];
        int width = 0, height = 0, refresh = 0;
        GetDesktopMode(i, width, height, refresh);
        int rect[4] = {0, 0, 0, 0};
        GetDisplayRect(i, rect);
        info.index = info.platformIndex = i;
        info.systemWidth = info.renderingWidth = rect[2];
        info.systemHeight = info.renderingHeight = rect[3];
        info.systemX = info.renderingX = rect[0];
        info.systemY = info.renderingY = rect[1];
        info.refreshRate = refresh;
        info.connected = true;
        info.primary = i == 0;
        const CoreString name = GetDisplayName(i);
        const size_t length = std::min<size_t>(name.size(), kDisplayNameCapacity - 1);
        std::memcpy(info.name, name.c_str(), length);
        info.name[length] = '\0';
    }
    if (g_DisplayCount > 0)
        g_Displays[0].active = true;
    return true;
}

void ResetDisplays()
{
    for (DisplayInfo& info : g_Displays)
        info = DisplayInfo();
    g_DisplayCount = 0;
}

int32_t GetDisplayCount() { return g_DisplayCount; }
DisplayInfo* GetDisplayInfo(int32_t index) { return InRange(index) ? &g_Displays[index] : nullptr; }
bool IsDisplayConnected(int32_t index) { return InRange(index) && g_Displays[index].connected; }
bool IsDisplayActive(int32_t index) { return index == 0 || (InRange(index) && g_Displays[index].active); }

void GetDisplaySystemSize(int32_t index, int32_t& width, int32_t& height)
{
    if (!InRange(index))
        return;
    width = g_Displays[index].systemWidth;
    height = g_Displays[index].systemHeight;
}

void GetDisplayRenderingSize(int32_t index, int32_t& width, int32_t& height)
{
    if (!InRange(index))
        return;
    if (index == 0)
    {
        if (ScreenManager* screen = GetScreenManagerOrNull())
        {
            width = screen->GetWidth();
            height = screen->GetHeight();
        }
        return;
    }
    width = g_Displays[index].renderingWidth;
    height = g_Displays[index].renderingHeight;
}

bool ActivateDisplay(int32_t index)
{
    if (!InRange(index) || !g_Displays[index].connected)
        return false;
    bool ok = false;
    if (ScreenManagerLinux* screen = static_cast<ScreenManagerLinux*>(GetScreenManagerOrNull()))
        ok = screen->ActivateFirstDisplay(g_Displays[0].systemWidth, g_Displays[0].systemHeight);
    if (index > 0 && ok)
    {
        GfxDevice* device = GetGfxDevicePtr();
        if (device != nullptr)
        {
            GraphicsContextScope context;
            g_Displays[index].active = device->ActivateDisplay(g_Displays[index].platformIndex);
        }
        return true;
    }
    return ok;
}

DisplayWindow::~DisplayWindow()
{
    DestroyGLContextRecord(context);
    if (window != nullptr)
        DestroySDLWindow(window);
}

bool DisplayWindow::Create(const DisplayInfo& display, int32_t index)
{
    if (window != nullptr)
        return true;
    displayIndex = index;
    width = display.renderingWidth;
    height = display.renderingHeight;
    window = CreateWindowOnDisplay("", width, height, index, index != 0);
    if (window == nullptr)
        return false;
    SetGLContextVersion(GetCreatedGLContextLevel());
    context = CreateGLContextRecord(window);
    return context != nullptr;
}

void DisplayWindow::MakeCurrent()
{
    if (window != nullptr && context != nullptr)
        MakeGLContextCurrent(window, context->context);
}

bool DisplayWindow::Present()
{
    if (window == nullptr || context == nullptr)
        return false;
    const bool activated = MakeGLContextCurrent(window, context->context);
    SwapGLWindow(window);
    return activated;
}
