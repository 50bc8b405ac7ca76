// libFuzzer target for the readers of the two cache information files (the cache's "__info" and a
// version's "__info"): both parse text that any process may have written. Not part of the normal build:
// configure a clang build with -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build
// TolvoCaching_CacheInfoFuzz, then run
//   TolvoCaching_CacheInfoFuzz -max_len=4096 -timeout=10 corpus/
// Byte 0 picks the reader; the rest is the file's text.
#include <cstddef>
#include <cstdint>

#include "Runtime/Caching/CacheLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 > kMaxCacheInfoFileSize)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const uint32_t length = static_cast<uint32_t>(size - 1);
    switch (data[0] % 3)
    {
        case 0:
        {
            CacheInfo info;
            ParseCacheInfo(text, length, info);
            break;
        }
        case 1:
        {
            int32_t time = 0;
            CoreStringSequence names;
            if (ParseVersionInfo(text, length, &time, &names))
            {
                // Accepted names never leave the version folder.
                for (const CoreString& name : names)
                {
                    if (name.empty() || name == "." || name == ".." || name.find('/') != CoreString::npos)
                        __builtin_trap();
                }
                if (names.size() > length)
                    __builtin_trap();
            }
            break;
        }
        default:
        {
            int32_t time = 0;
            ParseVersionInfo(text, length, &time, nullptr);
            break;
        }
    }
    return 0;
}
