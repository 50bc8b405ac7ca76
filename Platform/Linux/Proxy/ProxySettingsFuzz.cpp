// libFuzzer target for the proxy values of the environment. Input: the value. A value is either refused
// (outputs untouched) or split into a proxy URL with a scheme and a host, and the credentials taken out of
// its authority, nothing else changed. CI: -runs=400000
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/Utilities/ProxySettings.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    seeds.Add("http://proxy.example:3128");
    seeds.Add("https://user:secret@proxy.example:3128/path@x?q#f");
    seeds.Add("proxy:8080");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CoreString value(reinterpret_cast<const char*>(data), size);
    CoreString proxy("untouched");
    CoreString credentials("untouched");
    if (!SplitProxyCredentials(value, proxy, credentials))
    {
        if (proxy != "untouched" || credentials != "untouched")
            __builtin_trap();
        return 0;
    }
    const std::string in(value.c_str(), value.size());
    const std::string out(proxy.c_str(), proxy.size());
    const size_t scheme = out.find("://");
    if (scheme == std::string::npos || scheme == 0 || scheme + 3 >= out.size())
        __builtin_trap();
    if (credentials == "untouched")
    {
        if (out != in)
            __builtin_trap();
        return 0;
    }
    // The value is the proxy with "credentials@" put back after the scheme.
    const std::string rebuilt = out.substr(0, scheme + 3) + std::string(credentials.c_str(), credentials.size()) + "@" +
                                out.substr(scheme + 3);
    if (rebuilt != in)
        __builtin_trap();
    return 0;
}
