#include "Platform/Linux/Screen/ScreenManagerLinux.h"


bool ScreenManagerLinux::SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreenMode,
                                                int32_t refreshRate)
{
    (void)refreshRate;
    if (width > 0)
        m_Width = width;
    if (height > 0)
        m_Height = height;
    m_FullscreenMode = fullscreenMode;
    return true;
}

void ScreenManagerLinux::SetupHeadless()
{
    m_Width = kHeadlessWidth;
    m_Height = kHeadlessHeight;
    m_FullscreenMode = 3;
}

void InstallLinuxScreenManager()
{
    SetScreenManagerFactory([]() -> ScreenManager* { return new ScreenManagerLinux(); });
}
