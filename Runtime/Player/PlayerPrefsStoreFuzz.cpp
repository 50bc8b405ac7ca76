// libFuzzer target for the preference-file reader: any bytes must be refused or read without crashing, and
// whatever was read must survive a write and a second read unchanged. Not part of the normal build: configure
// a clang build with -DTOLVO_BUILD_FUZZERS=ON and build TolvoPlayerRuntime_PlayerPrefsStoreFuzz.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Player/PlayerPrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlayerPrefsStore store;
    if (!store.ReadXml(reinterpret_cast<const char*>(data), size))
        return 0;
    const CoreString text = store.ToXml();
    PlayerPrefsStore again;
    if (!again.ReadXml(text))
        std::abort();
    if (again.GetEntries().size() != store.GetEntries().size())
        std::abort();
    for (const auto& entry : store.GetEntries())
    {
        const auto other = again.GetEntries().find(entry.first);
        if (other == again.GetEntries().end() || other->second.kind != entry.second.kind)
            std::abort();
        if (entry.second.kind == kPrefString && other->second.stringValue != entry.second.stringValue)
            std::abort();
        if (entry.second.kind == kPrefInt && other->second.intValue != entry.second.intValue)
            std::abort();
    }
    return 0;
}
