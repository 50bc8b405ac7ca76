// Layer names for scripts (TolvoEngine.LayerMask), through the tag manager.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

// The layer's name, empty when unnamed; a layer outside 0-31 is reported (kLayerIndexOutOfBoundsMessage, at
// the binding's line) and gives the empty name.
CoreString LayerMaskLayerToName(int32_t layer);
// The index of the layer of that exact name, -1 when none has it.
int32_t LayerMaskNameToLayer(const CoreString& name);
