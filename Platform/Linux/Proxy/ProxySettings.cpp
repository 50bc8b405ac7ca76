// Proxy settings from the conventional environment variables.
#include "Runtime/Utilities/ProxySettings.h"

#include <cstdlib>
#include <cstring>

namespace
{
const char* FirstSet(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::getenv(fallback);
}

bool StartsWith(const CoreString& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && std::memcmp(text.data(), prefix, length) == 0;
}
} // namespace

bool GetProxyForURL(const CoreString& url, CoreString& proxy, CoreString& credentials)
{
    if (url.size() <= 6)
        return false;
    const char* value = nullptr;
    if (StartsWith(url, "http://"))
        value = FirstSet("HTTP_PROXY", "http_proxy");
    else if (StartsWith(url, "https://"))
        value = FirstSet("HTTPS_PROXY", "https_proxy");
    if (value == nullptr)
        return false;
    return SplitProxyCredentials(CoreString(value), proxy, credentials);
}

bool SplitProxyCredentials(const CoreString& value, CoreString& proxy, CoreString& credentials)
{
    if (value.size() <= 2)
        return false;
    // Control characters would end up in the request's proxy headers: such a value is no proxy.
    for (char c : value)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    const char* text = value.c_str();
    const char* separator = std::strstr(text, "://");
    if (separator == nullptr || separator == text)
        return false;
    const size_t authorityStart = size_t(separator - text) + 3;
    // The authority ends at the path, query or fragment: an '@' beyond it belongs to them, not to credentials.
    const size_t authorityEnd =
        std::min(size_t(value.size()), authorityStart + std::strcspn(text + authorityStart, "/?#"));
    const void* at = std::memchr(text + authorityStart, '@', authorityEnd - authorityStart);
    if (at == nullptr)
    {
        if (authorityEnd == authorityStart)
            return false; // no host
        proxy = value;
        return true;
    }
    const size_t atIndex = size_t(static_cast<const char*>(at) - text);
    if (atIndex + 1 == authorityEnd)
        return false; // credentials but no host
    CoreString withoutCredentials(text, authorityStart);
    withoutCredentials.append(text + atIndex + 1, value.size() - atIndex - 1);
    credentials = CoreString(text + authorityStart, atIndex - authorityStart);
    proxy = withoutCredentials;
    return true;
}
