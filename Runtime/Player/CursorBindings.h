// What TolvoEngine.Cursor does: the image goes to the platform layer's cursor setter, visibility and lock state
// to the screen manager (without one, the cursor reads visible and unlocked and changes are dropped).
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Vector2.h"

// The platform layer's hardware-cursor setter (null texture: the default cursor), installed by the window code.
typedef void (*PlatformCursorSetter)(Texture2D* texture, const Vector2f& hotspot, int32_t cursorMode);
void SetPlatformCursorSetter(PlatformCursorSetter setter);
void SetPlatformCursor(Texture2D* texture, const Vector2f& hotspot, int32_t cursorMode);

bool CursorGetVisible();
void CursorSetVisible(bool visible);
int32_t CursorGetLockState();
void CursorSetLockState(int32_t mode);
