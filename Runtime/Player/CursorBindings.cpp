#include "Runtime/Player/CursorBindings.h"

#include <atomic>

#include "Runtime/Player/Cursor.gen.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
std::atomic<PlatformCursorSetter> s_CursorSetter{nullptr};
}

void SetPlatformCursorSetter(PlatformCursorSetter setter)
{
    s_CursorSetter.store(setter, std::memory_order_release);
}

void SetPlatformCursor(Texture2D* texture, const Vector2f& hotspot, int32_t cursorMode)
{
    if (PlatformCursorSetter setter = s_CursorSetter.load(std::memory_order_acquire))
        setter(texture, hotspot, cursorMode);
}

bool CursorGetVisible()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetCursorVisible() : true;
}

void CursorSetVisible(bool visible)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetCursorVisible(visible);
}

int32_t CursorGetLockState()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetCursorLockMode() : 0;
}

void CursorSetLockState(int32_t mode)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetCursorLockMode(mode);
}
