// libFuzzer target for the UTF-8, UTF-16 and UTF-32 conversions and UTF-8 validation over text from data
// files, the command line and managed strings. Input: byte 0 picks the conversion; the rest is the source
// units (bytes, or little-endian 16- or 32-bit units). Every converter must stay inside both buffers.
// CI: -runs=1000000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Strings/UnicodeConversion.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // UTF-16 and UTF-32 seeds are what the converters write for a mixed text.
    const CoreString text("Tolvo \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC");
    for (uint8_t selector = 0; selector < 8; ++selector)
        seeds.Add(std::string_view(reinterpret_cast<const char*>(&selector), 1), text.c_str(), text.size());
    dynamic_array<uint16_t> units(kMemTempAlloc);
    UTF8ToUTF16(text, units);
    for (uint8_t selector : {2, 3, 4})
        seeds.Add(std::string_view(reinterpret_cast<const char*>(&selector), 1), units.data(), units.size() * 2);
    dynamic_array<uint32_t> points(kMemTempAlloc);
    UTF8ToUTF32(text, points);
    for (uint8_t selector : {5, 6})
        seeds.Add(std::string_view(reinterpret_cast<const char*>(&selector), 1), points.data(), points.size() * 4);
}

namespace
{
template <class Unit>
std::vector<Unit> Units(const uint8_t* data, size_t size)
{
    std::vector<Unit> units(size / sizeof(Unit));
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * sizeof(Unit));
    return units;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const uint8_t selector = data[0] % 8;
    const uint8_t* source = data + 1;
    const size_t length = size - 1;
    const char* text = reinterpret_cast<const char*>(source);
    const int count = static_cast<int>(length);
    switch (selector)
    {
    case 0:
    {
        // Exact-size outputs: ASan sees any write past them.
        std::vector<uint16_t> out(length);
        int outCount = 0;
        UTF8ToUTF16(text, count, out.data(), &outCount);
        if (outCount < 0 || static_cast<size_t>(outCount) > length)
            __builtin_trap();
        break;
    }
    case 1:
    {
        std::vector<uint32_t> out(length);
        int outCount = 0;
        UTF8ToUTF32(text, count, out.data(), &outCount);
        IsValidUTF8(text, static_cast<uint32_t>(length));
        break;
    }
    case 2:
    case 3:
    {
        const std::vector<uint16_t> units = Units<uint16_t>(source, length);
        std::vector<char> out(units.size() * 4);
        int outLength = 0;
        UTF16ToUTF8(units.data(), static_cast<int>(units.size()), out.data(), &outLength);
        CoreString back;
        UTF16ToUTF8(units.data(), static_cast<int>(units.size()), back);
        break;
    }
    case 4:
    {
        // The cursor converters with a target shorter than needed.
        const std::vector<uint16_t> units = Units<uint16_t>(source, length);
        std::vector<uint8_t> out(units.size());
        const uint16_t* from = units.data();
        uint8_t* to = out.data();
        Utf16ToUtf8Core(&from, units.data() + units.size(), &to, out.data() + out.size(), kConversionStrict);
        break;
    }
    case 5:
    case 6:
    {
        const std::vector<uint32_t> points = Units<uint32_t>(source, length);
        std::vector<char> out(points.size() * 4);
        int outLength = 0;
        UTF32ToUTF8(points.data(), static_cast<int>(points.size()), out.data(), &outLength);
        std::vector<uint8_t> shortOut(points.size());
        const uint32_t* from = points.data();
        uint8_t* to = shortOut.data();
        Utf32ToUtf8Core(&from, points.data() + points.size(), &to, shortOut.data() + shortOut.size());
        break;
    }
    default:
    {
        std::vector<uint16_t> out(length / 2);
        const uint8_t* from = source;
        uint16_t* to = out.data();
        Utf8ToUtf16Core(&from, source + length, &to, out.data() + out.size(), kConversionStrict);
        std::vector<uint32_t> points(length / 3);
        from = source;
        uint32_t* pointTo = points.data();
        Utf8ToUtf32Core(&from, source + length, &pointTo, points.data() + points.size());
        dynamic_array<uint16_t> grown(kMemTempAlloc);
        UTF8ToUTF16(text, count, grown);
        break;
    }
    }
    return 0;
}
