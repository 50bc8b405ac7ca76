// Whether the device can render shadow maps at all: the capability record's shadow-map flag, render-to-cubemap
// (point-light shadows) and render targets of any size are all present.
#pragma once

struct GraphicsCaps;

bool SupportsShadowMaps(const GraphicsCaps& caps);
bool SupportsShadowMaps();
