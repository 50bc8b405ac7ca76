#include "Modules/TolvoWebRequest/WebRequestProxySetup.h"

#include <gtest/gtest.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class WebRequestProxySetupTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        for (const char* name : {"TOLVO_NOPROXY", "TOLVO_PROXYSERVER", "HTTP_PROXY", "http_proxy", "HTTPS_PROXY",
                                 "https_proxy"})
            SetVariable(name, std::nullopt);
    }
};

TEST_F(WebRequestProxySetupTest, EngineVariablesBeforeThePlatformProxy)
{
    LogTestCapture log;
    WebRequestProxy options;
    ASSERT_TRUE(WebRequestProxySetup(CoreString("http://example.org/"), options));
    EXPECT_STREQ("localhost,127.0.0.1", options.noProxy.c_str());
    EXPECT_STREQ("", options.proxy.c_str());

    SetVariable("HTTP_PROXY", std::string("http://user:pw@proxy:3128"));
    ASSERT_TRUE(WebRequestProxySetup(CoreString("http://example.org/"), options));
    EXPECT_STREQ("http://proxy:3128", options.proxy.c_str());
    EXPECT_STREQ("user:pw", options.credentials.c_str());
    EXPECT_EQ("", log.Text());

    SetVariable("TOLVO_NOPROXY", std::string("intranet"));
    SetVariable("TOLVO_PROXYSERVER", std::string("http://engine-proxy:8080"));
    ASSERT_TRUE(WebRequestProxySetup(CoreString("http://example.org/"), options));
    EXPECT_STREQ("intranet", options.noProxy.c_str());
    EXPECT_STREQ("http://engine-proxy:8080", options.proxy.c_str());
    EXPECT_STREQ("", options.credentials.c_str());
    EXPECT_EQ(
        "Setting up noproxy from TOLVO_NOPROXY environment variable. Setting to: intranet\n"
        "Setting up proxyserver from TOLVO_PROXYSERVER environment variable. Setting to: http://engine-proxy:8080\n",
        log.Text());

    options.proxy = "kept";
    EXPECT_FALSE(WebRequestProxySetup(CoreString("FILE:///tmp/data.bin"), options));
    EXPECT_STREQ("kept", options.proxy.c_str());
}
} // namespace
