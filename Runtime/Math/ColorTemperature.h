// Correlated colour temperature (kelvin) to a linear RGB colour, by rational-polynomial fits per channel in
// single precision; lights that use a colour temperature multiply their colour by it.
#pragma once

#include "Runtime/Math/Color.h"

ColorRGBA CorrelatedColorTemperatureToRGB(float kelvin);
