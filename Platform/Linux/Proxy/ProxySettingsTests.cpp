#include "Runtime/Utilities/ProxySettings.h"

#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
TEST(ProxySettings, SplitsCredentialsFromTheAuthority)
{
    struct Case
    {
        const char* value;
        bool ok;
        const char* proxy;
        const char* credentials;
    } const cases[] = {
        {"http://proxy.example:3128", true, "http://proxy.example:3128", "untouched"},
        {"http://user:secret@proxy.example:3128/", true, "http://proxy.example:3128/", "user:secret"},
        {"socks5://a@b", true, "socks5://b", "a"},
        {"http://@proxy", true, "http://proxy", ""},
        // An '@' in the path, query or fragment is not a credential separator.
        {"http://proxy:8080/path@x", true, "http://proxy:8080/path@x", "untouched"},
        {"http://proxy?who=me@there", true, "http://proxy?who=me@there", "untouched"},
        {"http://u@p@host/", true, "http://p@host/", "u"},
        {"proxy.example:3128", false, "", ""},
        {"://proxy", false, "", ""},
        {"ab", false, "", ""},
        {"", false, "", ""},
        {"http://", false, "", ""},
        {"http:///path", false, "", ""},
        {"http://user@", false, "", ""},
        {"http://user@/x", false, "", ""},
        {"http://proxy\r\nX-Injected: 1", false, "", ""},
    };
    for (const Case& c : cases)
    {
        CoreString proxy("before");
        CoreString credentials("untouched");
        EXPECT_EQ(c.ok, SplitProxyCredentials(CoreString(c.value), proxy, credentials)) << c.value;
        if (!c.ok)
        {
            EXPECT_STREQ("before", proxy.c_str()) << c.value;
            EXPECT_STREQ("untouched", credentials.c_str()) << c.value;
            continue;
        }
        EXPECT_STREQ(c.proxy, proxy.c_str()) << c.value;
        EXPECT_STREQ(c.credentials, credentials.c_str()) << c.value;
    }
}

class ProxyEnvironment : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy"})
            SetVariable(name, std::nullopt);
    }
    bool Ask(const char* url)
    {
        m_Proxy = "none";
        m_Credentials = "none";
        return GetProxyForURL(CoreString(url), m_Proxy, m_Credentials);
    }
    CoreString m_Proxy;
    CoreString m_Credentials;
};

TEST_F(ProxyEnvironment, VariableByScheme)
{
    EXPECT_FALSE(Ask("http://example.org/"));
    SetVariable("http_proxy", std::string("http://lower:1"));
    EXPECT_TRUE(Ask("http://example.org/"));
    EXPECT_STREQ("http://lower:1", m_Proxy.c_str());
    EXPECT_STREQ("none", m_Credentials.c_str());
    SetVariable("HTTP_PROXY", std::string("http://upper:2"));
    EXPECT_TRUE(Ask("http://example.org/"));
    EXPECT_STREQ("http://upper:2", m_Proxy.c_str());

    // HTTPS URLs read only their own pair.
    EXPECT_FALSE(Ask("https://example.org/"));
    SetVariable("https_proxy", std::string("https://bob:pw@secure:3"));
    EXPECT_TRUE(Ask("https://example.org/"));
    EXPECT_STREQ("https://secure:3", m_Proxy.c_str());
    EXPECT_STREQ("bob:pw", m_Credentials.c_str());

    // Other schemes, short URLs and a value without a scheme use no proxy.
    for (const char* url : {"ftp://example.org/", "file:///tmp/x", "http:/", "HTTP://example.org/", "https:/"})
        EXPECT_FALSE(Ask(url)) << url;
    SetVariable("HTTP_PROXY", std::string("proxy.example:3128"));
    EXPECT_FALSE(Ask("http://example.org/"));
}
} // namespace
