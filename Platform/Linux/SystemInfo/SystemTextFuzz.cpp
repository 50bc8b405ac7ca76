// libFuzzer target for the texts the platform reads from the system: "key: value" lines (/proc/cpuinfo,
// lsb_release's output) and kernel release texts. Input: one selector byte, then the text. Parsing must never
// read past the text; every pair's key holds no ':' and neither key nor value starts or ends with a blank (a
// value of blanks alone is empty).
// CI: -runs=400000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/Utilities/SystemInfo.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    seeds.Add("Kprocessor\t: 0\ncpu MHz\t\t: 2394.456\nmodel name\t: Some CPU @ 2.40GHz\n\n");
    seeds.Add("KDistributor ID:\tDebian\nRelease:\t12\n");
    seeds.Add("V5.4.0-42-generic");
    seeds.Add("V6.1.0-13-amd64");
}

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool Trimmed(const CoreString& text)
{
    return text.empty() || (!IsBlank(text[0]) && !IsBlank(text[text.size() - 1]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'K')
    {
        std::vector<KeyValueLine> lines;
        ParseKeyValueLines(CoreStringView(text.data(), uint32_t(text.size())), lines);
        for (const KeyValueLine& line : lines)
        {
            if (std::memchr(line.key.data(), ':', line.key.size()) != nullptr || !Trimmed(line.key) ||
                !Trimmed(line.value))
                __builtin_trap();
        }
    }
    else
    {
        const std::string release = text.substr(0, text.find('\0'));
        ParseKernelVersionNumber(release.c_str());
        FormatOperatingSystem("Linux", release.c_str(), "x86_64", CoreString("unknown"));
    }
    return 0;
}
