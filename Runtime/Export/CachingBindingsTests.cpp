// The caching calls from C#, over a caching manager rooted in a temporary home: every refusal reaches the
// script as its exception with the manager's text, the clamps hold, and version lists and arrays are filled
// the way scripts read them.
#include "Runtime/Export/CachingBindings.h"

#include <ctime>

#include "Runtime/Caching/CacheTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Player/ApplicationPaths.h"

namespace
{
class CachingBindings : public CacheTestFolder
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMonoRuntimeForTests());
        CacheTestFolder::SetUp();
        DestroyCachingManager();
        SetDefaultCacheNameFunction(&GetDefaultCacheName);
        SetApplicationCompanyAndProductName(CoreString("Acme"), CoreString("Game"));
        CachingManager& manager = GetCachingManager();
        for (int i = 0; i < manager.GetCacheCount(); ++i)
            ASSERT_TRUE(WaitUntilReady(*manager.GetCacheAt(i)));
    }
    void TearDown() override
    {
        DestroyCachingManager();
        SetDefaultCacheNameFunction(nullptr);
        SetApplicationCompanyAndProductName(CoreString(), CoreString());
        CacheTestFolder::TearDown();
    }
    static std::string Run(const char* name, const std::string& argument = std::string())
    {
        ManagedInvocation call(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace,
                                                           "CachingChecks", "Run"));
        call.Arguments().AddCString(name);
        call.Arguments().AddCString(argument.c_str());
        return call.InvokeString().c_str();
    }
};
} // namespace

TEST_F(CachingBindings, RefusalsReachTheScriptAsTheirExceptions)
{
    const std::string invalid = "System.InvalidOperationException: Cache is invalid.";
    struct Case
    {
        const char* name;
        const char* argument;
        std::string expected;
    };
    const Case cases[] = {
        {"invalidHandle", "", "-1,False,-1"},
        {"invalidPath", "", invalid},
        {"invalidReady", "", invalid},
        {"invalidSpaceFree", "", invalid},
        {"invalidSetDelay", "", invalid},
        {"invalidClear", "", invalid},
        {"cacheAt", "-1", "System.IndexOutOfRangeException: Invalid input cache index -1"},
        {"cacheAt", "1", "System.IndexOutOfRangeException: Invalid input cache index 1"},
        {"cacheByPath", "", "System.ArgumentException: Invalid empty input cache path."},
        {"removeInvalid", "", "System.InvalidOperationException: Input cache is invalid."},
        {"moveInvalidSource", "", "System.ArgumentException: Cache src is invalid."},
        {"moveInvalidDestination", "", "System.ArgumentException: Cache dst is invalid."},
        {"moveOntoItself", "", ""},
        {"writeToInvalid", "", "System.InvalidOperationException: The input cache is invalid."},
        {"counts", "", "1,True,True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Run(c.name, c.argument)) << c.name << " " << c.argument;
}

TEST_F(CachingBindings, TheDefaultCacheStaysAndAReadOnlyCacheTakesNoDownloads)
{
    LogTestCapture log;
    EXPECT_EQ("False", Run("removeDefault"));
    EXPECT_TRUE(log.HasEntry(kLogTypeWarning, "Cannot remove the default cache."));
    std::filesystem::create_directories(Path("ro"));
    EXPECT_EQ("1", Run("addCache", Path("ro")));
    EXPECT_TRUE(WaitUntilReady(*GetCachingManager().GetCacheAt(1)));
    EXPECT_EQ("System.InvalidOperationException: The input cache '" + Path("ro") + "' is readonly.",
              Run("writeTo", Path("ro")));
    EXPECT_EQ("2,True,True", Run("counts")); // the default cache still takes the downloads
}

TEST_F(CachingBindings, ExpirationDelayIsClampedToOneHundredFiftyDays)
{
    LogTestCapture log;
    EXPECT_EQ("12960000,12960000", Run("setDelay", "12960000"));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ("12960000,12960000", Run("setDelay", "12960001"));
    EXPECT_EQ((std::vector<std::string>{"Cache expiration may not be higher then 12960000"}), log.Messages());
}

TEST_F(CachingBindings, CachedVersionsFillTheListInPlaceAndANewArray)
{
    const std::string folder = GetCachingManager().GetDefaultCache()->GetPath().c_str();
    for (uint8_t i = 1; i <= 3; ++i)
        MakeVersion(folder, "bundle", MakeHash(i), static_cast<int32_t>(time(nullptr)) - 10, 4);
    DestroyCachingManager();
    CachingManager& manager = GetCachingManager();
    ASSERT_TRUE(WaitUntilReady(*manager.GetDefaultCache()));
    // A list of capacity 10 keeps its array; the count becomes 3.
    const std::string versions = Run("versions", "bundle");
    EXPECT_EQ("3,10,3,", versions.substr(0, 7));
    EXPECT_EQ("0,True", Run("versionsIntoShortList", "missing"));
    EXPECT_EQ("3,True", Run("versionsIntoShortList", "bundle"));
    // One record per cached version, laid out as the runtime lays out CacheIndex on this host.
    const std::string index = Run("index");
    EXPECT_EQ('1', index[0]);
    EXPECT_EQ(16, GetManagedClassArrayElementSize(GetEngineManagedClasses()->GetClass(kEngineClass_CacheIndex)));
}
