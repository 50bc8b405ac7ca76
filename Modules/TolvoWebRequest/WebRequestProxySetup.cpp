#include "Modules/TolvoWebRequest/WebRequestProxySetup.h"

#include <strings.h>

#include <cstdlib>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/ProxySettings.h"

const char* const kNoProxyFromEnvironmentFormat =
    "Setting up noproxy from TOLVO_NOPROXY environment variable. Setting to: %s\n";
const char* const kProxyServerFromEnvironmentFormat =
    "Setting up proxyserver from TOLVO_PROXYSERVER environment variable. Setting to: %s\n";

bool WebRequestProxySetup(const CoreString& url, WebRequestProxy& out)
{
    if (url.size() >= 7 && strncasecmp(url.c_str(), "file://", 7) == 0)
        return false;
    WebRequestProxy result;
    if (const char* noProxy = std::getenv("TOLVO_NOPROXY"))
    {
        ConsolePrintf(kNoProxyFromEnvironmentFormat, noProxy);
        result.noProxy = noProxy;
    }
    else
    {
        result.noProxy = "localhost,127.0.0.1";
    }
    if (const char* server = std::getenv("TOLVO_PROXYSERVER"))
    {
        ConsolePrintf(kProxyServerFromEnvironmentFormat, server);
        result.proxy = server;
    }
    else
    {
        CoreString proxy;
        CoreString credentials;
        if (GetProxyForURL(url, proxy, credentials))
        {
            result.proxy = proxy;
            result.credentials = credentials;
        }
    }
    out = result;
    return true;
}
