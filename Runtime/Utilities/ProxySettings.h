// The proxy that the environment names for a URL. Declared here so the web requests ask it without reaching
// into the platform layer, which defines it (Platform/Linux/Proxy).
#pragma once

#include "Runtime/Strings/CoreString.h"

// True when a proxy applies to the URL: "HTTP_PROXY" (else "http_proxy") for "http://" URLs, "HTTPS_PROXY"
// (else "https_proxy") for "https://" URLs. proxy then holds the proxy URL without credentials, and
// credentials the user-name-and-password part when the value had one (otherwise it is left untouched).
bool GetProxyForURL(const CoreString& url, CoreString& proxy, CoreString& credentials);
// The parsing step: "scheme://[credentials@]host[:port][/...]". Values of any other shape answer false and
// leave both outputs untouched.
bool SplitProxyCredentials(const CoreString& value, CoreString& proxy, CoreString& credentials);
