// The Linux answers about the machine: processors, memory, host, kernel, processor type and speed, and the
// operating-system description with the distribution that lsb_release names.
#include "Runtime/Utilities/SystemInfo.h"

#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "Platform/Linux/SystemInfo/BoundedInput.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/NumberConversion.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Strings/TextUtilities.h"

const char* const kUsedMemoryErrorFormat = "Could not retrieve amount of used RAM, using 0MB. (%s)";
const char* const kHostNameErrorFormat = "Error getting hostname: %s";

namespace
{
const char* const kCpuInfoPath = "/proc/cpuinfo";
const char* const kLsbReleasePath = "/usr/bin/lsb_release";
// /proc/cpuinfo grows with the processor count; the first processor's lines are all that is asked for.
const size_t kMaxCpuInfoBytes = 1 << 20;
// lsb_release prints two short lines; anything much longer or slower is not its answer.
const size_t kMaxLsbReleaseBytes = 64 * 1024;
const int kLsbReleaseTimeoutMilliseconds = 5000;
const size_t kHostNameBufferSize = 8192;

// The value of the first line whose key is exactly key, from a bounded read of a cpuinfo-shaped file.
bool FindFirstValue(const char* path, const char* key, CoreString& value)
{
    CoreString text;
    bool truncated = false;
    if (!ReadFileBounded(path, kMaxCpuInfoBytes, text, &truncated))
        return false;
    CoreStringView whole(text);
    // A cut-off last line would give a cut-off value: only whole lines are read.
    if (truncated)
    {
        const char* lastBreak = static_cast<const char*>(memrchr(text.data(), '\n', text.size()));
        whole = CoreStringView(text.data(), lastBreak != nullptr ? uint32_t(lastBreak - text.data() + 1) : 0);
    }
    std::vector<KeyValueLine> lines;
    ParseKeyValueLines(whole, lines);
    for (const KeyValueLine& line : lines)
    {
        if (line.key == key)
        {
            value = line.value;
            return true;
        }
    }
    return false;
}

int64_t ParseVersionPart(const char* begin, const char* end)
{
    if (begin == end)
        return 0;
    // strtol over a copy: the part ends at '.' or the end of the text.
    char digits[32];
    const size_t length = std::min<size_t>(size_t(end - begin), sizeof(digits) - 1);
    std::memcpy(digits, begin, length);
    digits[length] = '\0';
    return std::strtol(digits, nullptr, 10);
}

int ClampToInt(int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}
} // namespace

int GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : static_cast<int>(count);
}

int GetPhysicalMemoryMB()
{
    const int64_t megabytes = (int64_t(sysconf(_SC_PHYS_PAGES)) * int64_t(sysconf(_SC_PAGESIZE))) >> 20;
    if (megabytes >= 0 && megabytes <= INT32_MAX && megabytes < 64)
        return 64;
    return int(uint32_t(uint64_t(megabytes)));
}

int GetUsedMemoryMB()
{
    struct sysinfo info;
    if (sysinfo(&info) != 0)
    {
        const CoreString message = Format(kUsedMemoryErrorFormat, std::strerror(errno));
        ReportLogMessage(message.c_str(), kLogModeLog, __FILE__, __LINE__);
        return 0;
    }
    return int((uint64_t(info.totalram - info.freeram) * info.mem_unit) >> 20);
}

int GetUsedMemoryMBFromPages()
{
    const int64_t physical = sysconf(_SC_PHYS_PAGES);
    const int64_t available = sysconf(_SC_AVPHYS_PAGES);
    if (available <= 0)
        return 0;
    if (available < physical)
        return int(((physical - available) * int64_t(sysconf(_SC_PAGESIZE))) >> 20);
    return GetPhysicalMemoryMB();
}

int GetExecutableSizeMB()
{
    struct stat info;
    if (stat("/proc/self/exe", &info) != 0)
        return 0;
    return int(info.st_size >> 20);
}

const char* GetDeviceName()
{
    // Kept for the life of the process: callers hold on to the pointer.
    static const char* const s_HostName = [] {
        char* buffer = static_cast<char*>(std::calloc(kHostNameBufferSize, 1));
        if (buffer == nullptr)
            return "";
        if (gethostname(buffer, kHostNameBufferSize - 1) != 0)
        {
            const CoreString message = Format(kHostNameErrorFormat, std::strerror(errno));
            ErrorString(message.c_str());
            buffer[0] = '\0';
        }
        buffer[kHostNameBufferSize - 1] = '\0';
        return const_cast<const char*>(buffer);
    }();
    return s_HostName;
}

const char* GetDeviceModel()
{
    return "PC";
}

const char* GetPlatformName()
{
    return "Linux";
}

const char* GetKernelRelease()
{
    static const char* const s_Release = [] {
        struct utsname names;
        if (uname(&names) != 0)
            return static_cast<const char*>(nullptr);
        return const_cast<const char*>(strdup(names.release));
    }();
    return s_Release;
}

int ParseKernelVersionNumber(const char* release)
{
    if (release == nullptr)
        return -1;
    const char* end = release + std::strlen(release);
    const char* firstDot = std::strchr(release, '.');
    const char* majorEnd = firstDot != nullptr ? firstDot : end;
    const char* minorBegin = firstDot != nullptr ? firstDot + 1 : end;
    const char* secondDot = std::strchr(minorBegin, '.');
    const char* minorEnd = secondDot != nullptr ? secondDot : end;
    // A hostile release text (huge numbers) saturates instead of overflowing.
    const int64_t major = ClampToInt(ParseVersionPart(release, majorEnd));
    const int64_t minor = ClampToInt(ParseVersionPart(minorBegin, minorEnd));
    return ClampToInt(major * 100 + minor);
}

int GetKernelVersionNumber()
{
    struct utsname names;
    if (uname(&names) != 0)
        return -1;
    return ParseKernelVersionNumber(names.release);
}

int GetProcessorFrequencyMHzFromFile(const char* path)
{
    CoreString value;
    if (!FindFirstValue(path, "cpu MHz", value))
        return 0;
    return StringToInt(value);
}

CoreString GetProcessorTypeFromFile(const char* path)
{
    CoreString value;
    if (!FindFirstValue(path, "model name", value))
        return CoreString();
    return value;
}

int GetProcessorFrequencyMHz()
{
    return GetProcessorFrequencyMHzFromFile(kCpuInfoPath);
}

CoreString GetProcessorType()
{
    return GetProcessorTypeFromFile(kCpuInfoPath);
}

void ParseKeyValueLines(const CoreStringView& text, std::vector<KeyValueLine>& out)
{
    const CoreString blanks(" \t");
    uint32_t position = 0;
    while (position < text.size())
    {
        uint32_t lineEnd = position;
        while (lineEnd < text.size() && text[lineEnd] != '\n')
            ++lineEnd;
        const CoreStringView line = text.substr(position, lineEnd - position);
        position = lineEnd + 1;
        uint32_t colon = 0;
        while (colon < line.size() && line[colon] != ':')
            ++colon;
        if (colon + 1 >= line.size())
            continue;
        KeyValueLine pair;
        pair.key = Trim(CoreString(line.substr(0, colon)), blanks);
        pair.value = Trim(CoreString(line.substr(colon + 1)), blanks);
        out.push_back(pair);
    }
}

CoreString ReadDistributionText(const char* lsbReleasePath)
{
    CoreString distribution("unknown");
    struct stat info;
    if (lsbReleasePath == nullptr || stat(lsbReleasePath, &info) != 0)
        return distribution;
    const char* const arguments[] = {lsbReleasePath, "--id", "--release", nullptr};
    CoreString output;
    if (!RunProgramForOutput(lsbReleasePath, arguments, kMaxLsbReleaseBytes, kLsbReleaseTimeoutMilliseconds,
                             output))
        return distribution;
    std::vector<KeyValueLine> lines;
    ParseKeyValueLines(output, lines);
    CoreString id;
    CoreString release;
    for (const KeyValueLine& line : lines)
    {
        if (line.key == "Distributor ID")
            id = line.value;
        else if (line.key == "Release")
            release = line.value;
    }
    return Format("%s %s", id.c_str(), release.c_str());
}

CoreString FormatOperatingSystem(const char* systemName, const char* release, const char* machine,
                                 const CoreString& distribution)
{
    const char* wordSize = std::strcmp(machine, "x86_64") == 0 ? "64bit" : "32bit";
    CoreStringSequence pieces;
    Split(CoreString(release), '.', pieces);
    while (pieces.size() < 2)
        pieces.push_back(CoreString("000"));
    return Format("%s %s.%s %s %s", systemName, pieces[0].c_str(), pieces[1].c_str(), distribution.c_str(),
                  wordSize);
}

CoreString GetOperatingSystem()
{
    // The distribution does not change while the player runs: lsb_release is run once, not on every call.
    static const CoreString* const s_Description = [] {
        struct utsname names;
        if (uname(&names) != 0)
            return TOLVO_NEW(CoreString, kMemString)();
        const CoreString distribution = ReadDistributionText(kLsbReleasePath);
        return TOLVO_NEW(CoreString, kMemString)(
            FormatOperatingSystem(names.sysname, names.release, names.machine, distribution));
    }();
    return *s_Description;
}
