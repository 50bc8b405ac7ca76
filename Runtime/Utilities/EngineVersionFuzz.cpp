// libFuzzer target for the engine version text parser (the version strings serialized files and archive
// headers carry). Input: the text (its first NUL, if any, ends it). Parsing must never read past the text, and
// the ordering must stay consistent for any two parsed versions. CI: -runs=820000
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/EngineVersion.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // The texts the engine itself writes: its own version, and the minimum player version of new archives.
    seeds.Add(TOLVO_ENGINE_VERSION);
    seeds.Add("5.x.x");
    seeds.Add("2017.4.10p3");
    seeds.Add("5.0.0a1\n2");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\n');
    const EngineVersion first(text.substr(0, split).c_str());
    const EngineVersion second(split == std::string::npos ? "" : text.substr(split + 1).c_str());
    // Exactly one of <, ==, > holds.
    const int holds = (first < second ? 1 : 0) + (first == second ? 1 : 0) + (second < first ? 1 : 0);
    if (holds != 1)
        __builtin_trap();
    return 0;
}
