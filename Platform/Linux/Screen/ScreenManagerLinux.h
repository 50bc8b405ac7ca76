// The Linux screen manager as the headless player has it: no window, a fixed 640 x 480 screen. The SDL window
// issue replaces it in place.
#pragma once

#include "Runtime/Player/ScreenManager.h"

class ScreenManagerLinux : public ScreenManager
{
public:
    enum : int32_t
    {
        kHeadlessWidth = 640,
        kHeadlessHeight = 480,
    };
    int32_t GetWidth() override { return m_Width; }
    int32_t GetHeight() override { return m_Height; }
    // No window: the requested size is recorded and reported, nothing else changes.
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate) override;
    // The headless set-up of batch mode and no-graphics runs.
    void SetupHeadless();

private:
    int32_t m_Width = kHeadlessWidth;
    int32_t m_Height = kHeadlessHeight;
};

// Makes InitScreenManager create the Linux screen manager.
void InstallLinuxScreenManager();
