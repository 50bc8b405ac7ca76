#include "Runtime/Player/ScreenManager.h"

#include <cstdlib>

#include "Runtime/Player/PlayerSettings.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
ScreenManagerFactory s_Factory = nullptr;
const ScreenBlitOperations* s_BlitOperations = nullptr;
ScreenManager::MousePositionFunction s_MousePosition = nullptr;
ScreenManager::DisplaySizeFunction s_DisplaySize = nullptr;
} // namespace

void SetScreenBlitOperations(const ScreenBlitOperations* operations) { s_BlitOperations = operations; }
void ScreenManager::SetMousePositionFunction(MousePositionFunction function) { s_MousePosition = function; }
void ScreenManager::SetDisplaySizeFunction(DisplaySizeFunction function) { s_DisplaySize = function; }

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreenMode = fullscreenMode;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreenMode == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    const int32_t refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    SetResolutionImmediate(width, height, m_RequestedFullscreenMode, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreenMode = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

Resolution ScreenManager::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    return resolution;
}

Rectf ScreenManager::GetSafeArea()
{
    return Rectf(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

bool ScreenManager::PendingOrCurrentFullscreen()
{
    if (m_RequestedFullscreenMode != -1)
        return m_RequestedFullscreenMode >= 0 && m_RequestedFullscreenMode <= 2;
    return GetFullscreen();
}

void ScreenManager::RefreshResolution()
{
    const int32_t refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    const bool fullscreen = PendingOrCurrentFullscreen();
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    RequestResolution(width, height, fullscreen ? kFullscreenWindow : kWindowed, refreshRate);
}

void ScreenManager::SetFullscreen(bool fullscreen)
{
    if (PendingOrCurrentFullscreen() == fullscreen)
        return;
    if (!fullscreen)
    {
        m_RequestedFullscreenMode = kWindowed;
        return;
    }
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    const int32_t preferred = settings != nullptr ? settings->fullscreenMode : kFullscreenWindow;
    m_RequestedFullscreenMode = preferred >= 0 && preferred <= 2 ? preferred : kFullscreenWindow;
}

void ScreenManager::SetFullscreenMode(int32_t mode)
{
    if (GetFullscreenMode() != mode)
        m_RequestedFullscreenMode = mode;
}

void ScreenManager::SetCursorLockMode(int32_t mode)
{
    m_CursorLockMode = mode;
    UpdateCursorLockState();
}

void ScreenManager::SetCursorLockAllowed(bool allowed, int32_t reasonBits)
{
    if (allowed)
        m_CursorLockSuspendMask &= ~reasonBits;
    else
        m_CursorLockSuspendMask |= reasonBits;
    UpdateCursorLockState();
}

void ScreenManager::UpdateCursorLockState()
{
    if (IsCursorLockDeferred())
        return;
    const int32_t effective = m_CursorLockSuspendMask != 0 ? 0 : m_CursorLockMode;
    if (effective == m_AppliedCursorLockMode)
        return;
    m_AppliedCursorLockMode = effective;
    ApplyCursorLockMode(effective);
}

void ScreenManager::SetMouseInsideWindow(bool inside)
{
    m_MouseInsideWindow = inside;
    SetCursorVisible(GetCursorVisible() && m_CursorLockMode != 1);
}

void ScreenManager::UpdateMouseInWindow()
{
    Vector2f position(-1.0f, -1.0f);
    if (s_MousePosition == nullptr || !s_MousePosition(position))
        return;
    UpdateMouseInWindow(position);
}

void ScreenManager::UpdateMouseInWindow(const Vector2f& mousePosition)
{
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    const bool inside = mousePosition.x >= 0.0f && mousePosition.x < width && mousePosition.y >= 0.0f &&
                        mousePosition.y < height;
    SetMouseInsideWindow(inside);
}

void ScreenManager::SetOrientationEnabled(int32_t orientationBits, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= orientationBits;
    else
        m_EnabledOrientations &= ~orientationBits;
}

void* ScreenManager::GetBlitTexture()
{
    if (m_BlitTexture == nullptr && s_BlitOperations != nullptr && s_BlitOperations->createBlitTexture != nullptr)
        m_BlitTexture = s_BlitOperations->createBlitTexture();
    return m_BlitTexture;
}

int32_t ScreenManager::SetupBlitToScreen()
{
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // A window without area (minimised, or not yet sized) has nothing to blit and no texel size.
    if (width <= 0 || height <= 0 || s_BlitOperations == nullptr)
        return -1;
    void* texture = GetBlitTexture();
    if (texture == nullptr)
        return -1;
    if (s_BlitOperations->setBlitTextureSize != nullptr)
        s_BlitOperations->setBlitTextureSize(texture, width, height, 1.0f / static_cast<float>(width),
                                             1.0f / static_cast<float>(height));
    if (m_BlitMaterial == nullptr && s_BlitOperations->createBlitMaterial != nullptr)
        m_BlitMaterial = s_BlitOperations->createBlitMaterial(texture);
    if (m_BlitMaterial == nullptr || s_BlitOperations->setPass == nullptr)
        return -1;
    return s_BlitOperations->setPass(m_BlitMaterial);
}

Rectf ScreenManager::GetDisplayRect(int32_t displayIndex)
{
    int32_t width = 0;
    int32_t height = 0;
    if (displayIndex != 0 && s_DisplaySize != nullptr && s_DisplaySize(displayIndex, width, height))
        return Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    return Rectf(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

int32_t FindClosestResolutionIndex(const dynamic_array<Resolution>& resolutions, int32_t width, int32_t height)
{
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (uint32_t i = 0; i < resolutions.size(); ++i)
    {
        const int64_t distance = std::llabs(static_cast<int64_t>(resolutions[i].width) - width) +
                                 std::llabs(static_cast<int64_t>(resolutions[i].height) - height);
        if (best == -1 || distance < bestDistance)
        {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void SetScreenManagerFactory(ScreenManagerFactory factory) { s_Factory = factory; }

void InitScreenManager()
{
    ReleaseScreenManager();
    if (s_Factory != nullptr)
        s_ScreenManager = s_Factory();
}

void ReleaseScreenManager()
{
    ScreenManager* manager = s_ScreenManager;
    s_ScreenManager = nullptr;
    delete manager;
}

ScreenManager& GetScreenManager() { return *s_ScreenManager; }
ScreenManager* GetScreenManagerOrNull() { return s_ScreenManager; }
