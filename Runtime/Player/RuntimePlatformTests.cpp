#include "Runtime/Player/RuntimePlatform.h"

#include <gtest/gtest.h>

#include "Modules/Audio/AudioModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"

namespace
{
TEST(RuntimePlatform, CodeAndNameTable)
{
    EXPECT_EQ(GetRuntimePlatform(), 13);
    EXPECT_STREQ(GetRuntimePlatformName().c_str(), "ZirizAzuriv");
    struct Case
    {
        int32_t code;
        const char* name;
    };
    const Case cases[] = {{13, "ZirizAzuriv"}, {99, "Unknown"}, {-1, "Unknown"}, {3, "Unknown"}, {14, "Unknown"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetRuntimePlatformNameByCode(c.code).c_str(), c.name) << c.code;
    // Fifteen codes carry a name.
    int named = 0;
    for (int32_t code = -5; code < 100; ++code)
        named += GetRuntimePlatformNameByCode(code) != CoreString("Unknown");
    EXPECT_EQ(named, 15);
}

TEST(RuntimePlatform, SystemInfoAnswers)
{
    EXPECT_EQ(SystemInfo::GetOperatingSystemFamily(), 3);
    EXPECT_EQ(SystemInfo::GetOperatingSystemFamily(), 3);
    EXPECT_EQ(SystemInfo::GetBatteryStatus(), 0);
    EXPECT_FALSE(SystemInfo::SupportsAccelerometer());
    EXPECT_FALSE(SystemInfo::SupportsLocationService());
    EXPECT_FALSE(SystemInfo::SupportsVibration());
}

class FakeAudio : public AudioModuleInterface
{
public:
    explicit FakeAudio(int32_t drivers) : m_Drivers(drivers) {}
    int32_t GetOutputDriverCount() override { return m_Drivers; }

private:
    int32_t m_Drivers;
};

TEST(RuntimePlatform, SupportsAudioAsksTheAudioModule)
{
    AudioModuleInterface* previous = GetAudioModuleInterface();
    SetAudioModuleInterface(nullptr);
    EXPECT_FALSE(SystemInfo::SupportsAudio());
    FakeAudio none(0), two(2);
    SetAudioModuleInterface(&none);
    EXPECT_FALSE(SystemInfo::SupportsAudio());
    SetAudioModuleInterface(&two);
    EXPECT_TRUE(SystemInfo::SupportsAudio());
    SetAudioModuleInterface(previous);
}
} // namespace
