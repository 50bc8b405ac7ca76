// The display table: every display SDL reports at start-up (at most 8), their activation for rendering, and
// the window object the devices open on an extra display. Display 0 is the player's own window.
#pragma once

#include "Runtime/GfxDevice/GLContextRecord.h"

#include <cstdint>

struct SDL_Window;

inline constexpr int32_t kMaxDisplayCount = 8;
inline constexpr int32_t kDisplayNameCapacity = 32; // 31 characters and the terminator

struct DisplayInfo
{
    int32_t index = 0;
    int32_t platformIndex = 0;
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    int32_t systemX = 0;
    int32_t systemY = 0;
    int32_t renderingX = 0;
    int32_t renderingY = 0;
    int32_t refreshRate = 0;
    char name[kDisplayNameCapacity] = {};
    bool connected = false;
    bool active = false;
    bool primary = false;
};

// Fills the table from SDL; false (nothing filled) when the renderer is forced to the null device.
bool InitializeDisplays();
// Empties the table (shutdown and tests).
void ResetDisplays();
int32_t GetDisplayCount();
DisplayInfo* GetDisplayInfo(int32_t index);
bool IsDisplayConnected(int32_t index);
bool IsDisplayActive(int32_t index);
void GetDisplaySystemSize(int32_t index, int32_t& width, int32_t& height);
void GetDisplayRenderingSize(int32_t index, int32_t& width, int32_t& height);
bool ActivateDisplay(int32_t index);
inline int32_t GetMainDisplayIndex() { return 0; }

// A window of its own on an extra display, with its GL context record.
struct DisplayWindow
{
    int32_t displayIndex = 0;
    int32_t width = 0;
    int32_t height = 0;
    GLContextRecord* context = nullptr;
    SDL_Window* window = nullptr;

    DisplayWindow() = default;
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    bool Create(const DisplayInfo& display, int32_t index);
    void MakeCurrent();
    bool Present();
};
