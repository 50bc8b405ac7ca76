// Parsing of HTML-style colour text: one of 22 names (ASCII case-insensitive) or #rgb, #rgba, #rrggbb, #rrggbbaa.
#pragma once

#include <string_view>

#include "Runtime/Math/Color.h"

// out is opaque white after a failed parse; nothing is logged.
bool ParseHtmlColor(std::string_view text, Color32& out);
