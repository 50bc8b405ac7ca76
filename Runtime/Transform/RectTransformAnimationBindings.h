// The animatable properties of `RectTransform` (local z, anchored position, anchors, size delta, pivot; one
// float component each), registered with the animation module as custom binding type 28 when the module is
// present.
#pragma once

#include <cstdint>

class IAnimationBinding;

// The custom binding type number stored in animation data for these properties.
constexpr int32_t kRectTransformCustomBindingType = 28;

void RegisterRectTransformAnimationBindings();
void UnregisterRectTransformAnimationBindings();
// The registered binding object, or null.
IAnimationBinding* GetRectTransformAnimationBinding();
