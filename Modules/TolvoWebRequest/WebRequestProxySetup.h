// The proxy options of one web request: the hosts that bypass any proxy, and the proxy with its credentials,
// from the engine's own variables ("TOLVO_NOPROXY", "TOLVO_PROXYSERVER") or else the platform's proxy for the
// URL. The transfer layer applies them to its connection.
#pragma once

#include "Runtime/Strings/CoreString.h"

extern const char* const kNoProxyFromEnvironmentFormat;     // "Setting up noproxy from TOLVO_NOPROXY ..."
extern const char* const kProxyServerFromEnvironmentFormat; // "Setting up proxyserver from TOLVO_PROXYSERVER ..."

struct WebRequestProxy
{
    CoreString noProxy;     // comma-separated hosts that bypass the proxy
    CoreString proxy;       // empty: no proxy
    CoreString credentials; // empty: none
};

// False, out untouched, for "file://" URLs (in any letter case), which take no proxy options.
bool WebRequestProxySetup(const CoreString& url, WebRequestProxy& out);
