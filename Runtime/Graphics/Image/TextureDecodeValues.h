// The "_HDR" decode vectors with which shaders decode textures stored with a multiplier, at half range or as
// biased normal maps, by the texture's usage mode and colour space.
#pragma once

#include "Runtime/Math/Vector4.h"

Vector4f ComputeTextureDecodeValues(int usageMode, bool linear);
// activeColorSpace 1 is a linear project.
Vector4f ComputeTextureDecodeValuesWithIntensity(int usageMode, bool linear, int activeColorSpace, float intensity);
