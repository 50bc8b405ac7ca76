// Facts about the machine the player runs on. Declared here so the job system and others ask them without
// reaching into the platform layer, which defines them (Platform/Linux/SystemInfo). Answers that cannot change
// during a run (host name, kernel release, operating-system text) are computed on first use and kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Strings/CoreString.h"

// Number of online processors (sysconf _SC_NPROCESSORS_ONLN), at least 1.
int GetProcessorCount();

// Physical memory in MiB, at least 64.
int GetPhysicalMemoryMB();
// Memory in use in MiB from sysinfo (total minus free); 0 when sysinfo fails, reported as
// "Could not retrieve amount of used RAM, using 0MB. (%s)".
int GetUsedMemoryMB();
// Memory in use in MiB from the page counts (physical minus available pages).
int GetUsedMemoryMBFromPages();
// Size of the running executable in MiB; 0 when it cannot be read.
int GetExecutableSizeMB();

// The host name, kept after the first call; empty when gethostname fails ("Error getting hostname: %s").
const char* GetDeviceName();
const char* GetDeviceModel();  // "PC"
const char* GetPlatformName(); // "Linux"
// The uname release, kept after the first call; null when uname fails.
const char* GetKernelRelease();
// major * 100 + minor of the kernel release; -1 when uname fails.
int GetKernelVersionNumber();
// major * 100 + minor of a release text such as "5.4.0-42-generic" (504); an empty part counts 0.
int ParseKernelVersionNumber(const char* release);

// Integer part of the first "cpu MHz" value of /proc/cpuinfo; 0 when there is none.
int GetProcessorFrequencyMHz();
// The first "model name" value of /proc/cpuinfo; empty when there is none.
CoreString GetProcessorType();
// The same answers from another cpuinfo-shaped file (read with a bounded length).
int GetProcessorFrequencyMHzFromFile(const char* path);
CoreString GetProcessorTypeFromFile(const char* path);

// "<system> <major>.<minor> <distribution> <64bit|32bit>", for example "Linux 5.4 Ubuntu 20.04 64bit";
// computed once. Empty when uname fails.
CoreString GetOperatingSystem();
// The distribution text: "<Distributor ID> <Release>" from the output of the program at lsbReleasePath run
// with "--id --release", or "unknown" when it is missing, fails, or its output is too long or too slow.
CoreString ReadDistributionText(const char* lsbReleasePath);
// The description from uname's fields and a distribution text (the pure part of GetOperatingSystem).
CoreString FormatOperatingSystem(const char* systemName, const char* release, const char* machine,
                                 const CoreString& distribution);

// One "key: value" line of a text such as /proc/cpuinfo or lsb_release's output.
struct KeyValueLine
{
    CoreString key;
    CoreString value;
};
// Splits each line at its first ':' and trims spaces and tabs from key and value; lines without ':' or with
// nothing after it give nothing. Pairs keep the order of the lines.
void ParseKeyValueLines(const CoreStringView& text, std::vector<KeyValueLine>& out);
