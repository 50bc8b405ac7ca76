#include "Runtime/Player/RuntimePlatform.h"

#include "Modules/Audio/AudioModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"

const char* const kRuntimePlatformUnknownName = "Unknown";

namespace
{
struct PlatformName
{
    int32_t code;
    const char* name;
};

// Only 13 is this player; the other rows stand for the engine's builds for other systems, which analytics
// events may name.
constexpr PlatformName kPlatformNames[] = {
    {0, "OtherBuild0"}, {1, "OtherBuild1"}, {2, "OtherBuild2"}, {7, "OtherBuild7"}, {8, "OtherBuild8"},
    {11, "OtherBuild11"}, {13, "ZirizAzuriv"}, {16, "OtherBuild16"}, {17, "OtherBuild17"}, {18, "OtherBuild18"},
    {19, "OtherBuild19"}, {20, "OtherBuild20"}, {23, "OtherBuild23"}, {31, "OtherBuild31"}, {32, "OtherBuild32"},
};
static_assert(sizeof(kPlatformNames) / sizeof(kPlatformNames[0]) == 15);

constexpr int32_t kOperatingSystemFamilyLinux = 3;
int32_t g_OperatingSystemFamily = -1;
} // namespace

RuntimePlatform GetRuntimePlatform()
{
    return kRuntimePlatformLinuxPlayer;
}

CoreString GetRuntimePlatformName()
{
    return GetRuntimePlatformNameByCode(GetRuntimePlatform());
}

CoreString GetRuntimePlatformNameByCode(int32_t code)
{
    for (const PlatformName& row : kPlatformNames)
    {
        if (row.code == code)
            return CoreString(row.name);
    }
    return CoreString(kRuntimePlatformUnknownName);
}

namespace SystemInfo
{
int32_t GetOperatingSystemFamily()
{
    if (g_OperatingSystemFamily == -1)
        g_OperatingSystemFamily = kOperatingSystemFamilyLinux;
    return g_OperatingSystemFamily;
}

int32_t GetBatteryStatus()
{
    return 0;
}

bool SupportsAccelerometer()
{
    return false;
}

bool SupportsLocationService()
{
    return false;
}

bool SupportsVibration()
{
    return false;
}

bool SupportsAudio()
{
    AudioModuleInterface* audio = GetAudioModuleInterface();
    return audio != nullptr && audio->GetOutputDriverCount() > 0;
}
} // namespace SystemInfo
