// The immediate-mode GUI clip stack's start record and the area it reports when the stack is empty.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct GUIClipRecord
{
    Rectf physicalRect;
    Rectf renderRect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

// The whole-screen rectangle of an empty clip stack.
inline constexpr Rectf kGUIClipUnclippedRect(-10000, -10000, 40000, 40000);
inline constexpr GUIClipRecord kGUIClipDefaultRecord = {kGUIClipUnclippedRect, kGUIClipUnclippedRect,
                                                        Vector2f(10000, 10000), Vector2f(0, 0), Vector2f(0, 0)};
// Cached drawing rectangle of the style code and the window-drag rectangle, as they start.
inline constexpr Rectf kGUIStyleCachedRectStart(0, 0, 1, 1);
inline constexpr Rectf kGUIWindowDragRectStart(0, 0, 0, 0);
