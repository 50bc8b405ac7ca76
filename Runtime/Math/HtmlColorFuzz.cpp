// libFuzzer target for HTML-style colour text (rich-text tags and data files carry it). Input: the text.
// A failed parse must leave opaque white. CI: -runs=9000000
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Math/HtmlColor.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    for (const char* text : {"#rgb", "#1a2", "#1a2b", "#11aa22", "#11aa22bb", "red", "DarkBlue", "lightblue"})
        seeds.Add(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Color32 color(1, 2, 3, 4);
    if (!ParseHtmlColor(std::string_view(reinterpret_cast<const char*>(data), size), color) &&
        (color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255))
        __builtin_trap();
    return 0;
}
