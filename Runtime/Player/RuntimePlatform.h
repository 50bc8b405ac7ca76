// The fixed facts the player reports about the system it runs on: its runtime platform code and name, its
// operating-system family and the device features a Linux desktop lacks or has (SystemInfo).
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

enum RuntimePlatform : int32_t
{
    kRuntimePlatformLinuxPlayer = 13
};

// The name of a code outside the name table.
extern const char* const kRuntimePlatformUnknownName; // "Unknown"

RuntimePlatform GetRuntimePlatform();
CoreString GetRuntimePlatformName();
// The name table's entry for code; "Unknown" for codes outside it.
CoreString GetRuntimePlatformNameByCode(int32_t code);

namespace SystemInfo
{
// 3, stored on the first query.
int32_t GetOperatingSystemFamily();
int32_t GetBatteryStatus();
bool SupportsAccelerometer();
bool SupportsLocationService();
bool SupportsVibration();
// True when the audio module is present and reports at least one output driver.
bool SupportsAudio();
} // namespace SystemInfo
