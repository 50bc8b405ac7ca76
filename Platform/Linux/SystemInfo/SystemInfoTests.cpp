#include "Runtime/Utilities/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Platform/Linux/SystemInfo/BoundedInput.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class SystemInfoTest : public TestTemporaryFolder
{
protected:
    // A shell script standing in for a system program.
    std::string WriteScript(const std::string& name, const std::string& body)
    {
        const std::string path = Path(name);
        WriteText(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST(SystemInfoParsing, KeyValueLines)
{
    const std::string text = "model name\t: Some CPU @ 2.40GHz\n"
                             "no colon here\n"
                             "empty value:\n"
                             "  spaced key  :\t value: with colon \t\n"
                             "model name: second\n"
                             ":lonely value\n"
                             "last:line without break";
    std::vector<KeyValueLine> lines;
    ParseKeyValueLines(CoreStringView(text.c_str()), lines);
    const std::pair<const char*, const char*> expected[] = {
        {"model name", "Some CPU @ 2.40GHz"}, {"spaced key", "value: with colon"}, {"model name", "second"},
        {"", "lonely value"}, {"last", "line without break"}};
    ASSERT_EQ(std::size(expected), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_STREQ(expected[i].first, lines[i].key.c_str()) << i;
        EXPECT_STREQ(expected[i].second, lines[i].value.c_str()) << i;
    }
}

TEST(SystemInfoParsing, KernelVersionNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"5.4.0-42-generic", 504}, {"6.1.0-13-amd64", 601}, {"4", 400}, {"4.", 400}, {".9", 9}, {"", 0},
        {"3.10", 310}, {"abc.def", 0}, {"99999999999999999999.1", INT_MAX}, {"5.99999999999999999999", INT_MAX},
        {"-99999999999999999999.-5", INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, ParseKernelVersionNumber(c.first)) << c.first;
    EXPECT_EQ(-1, ParseKernelVersionNumber(nullptr));
}

TEST(SystemInfoParsing, OperatingSystemDescription)
{
    struct Case
    {
        const char* release;
        const char* machine;
        const char* distribution;
        const char* expected;
    } const cases[] = {
        {"5.4.0-42-generic", "x86_64", "Ubuntu 20.04", "Linux 5.4 Ubuntu 20.04 64bit"},
        {"6", "i686", "unknown", "Linux 6.000 unknown 32bit"},
        {"", "x86_64", "unknown", "Linux 000.000 unknown 64bit"},
        {"..5..7.", "aarch64", "Debian 12", "Linux 5.7 Debian 12 32bit"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected,
                     FormatOperatingSystem("Linux", c.release, c.machine, CoreString(c.distribution)).c_str());
}

TEST_F(SystemInfoTest, ProcessorTypeAndFrequencyFromCpuInfo)
{
    const std::string cpuinfo = Path("cpuinfo");
    WriteText(cpuinfo, "processor\t: 0\nvendor_id\t: GenuineTest\ncpu MHz\t\t: 2394.456\n"
                       "model name\t: Test CPU Model 9000\n\nprocessor\t: 1\ncpu MHz\t\t: 1200.000\n"
                       "model name\t: Other\n");
    EXPECT_EQ(2394, GetProcessorFrequencyMHzFromFile(cpuinfo.c_str()));
    EXPECT_STREQ("Test CPU Model 9000", GetProcessorTypeFromFile(cpuinfo.c_str()).c_str());

    const std::string bare = Path("bare");
    WriteText(bare, "processor : 0\n");
    EXPECT_EQ(0, GetProcessorFrequencyMHzFromFile(bare.c_str()));
    EXPECT_STREQ("", GetProcessorTypeFromFile(bare.c_str()).c_str());
    EXPECT_EQ(0, GetProcessorFrequencyMHzFromFile(Path("missing").c_str()));
    EXPECT_STREQ("", GetProcessorTypeFromFile(Path("missing").c_str()).c_str());

    // Past the read limit only whole lines count: the cut line gives nothing rather than a cut value.
    const std::string huge = Path("huge");
    WriteText(huge, std::string((1 << 20) - 12, '\n') + "model name: cut off here\n");
    EXPECT_STREQ("", GetProcessorTypeFromFile(huge.c_str()).c_str());
}

TEST_F(SystemInfoTest, DistributionTextFromLsbRelease)
{
    struct Case
    {
        const char* script;
        const char* expected;
    } const cases[] = {
        {"echo 'Distributor ID:\tUbuntu'; echo 'Release:\t20.04'", "Ubuntu 20.04"},
        {"[ \"$1 $2\" = '--id --release' ] || exit 3; echo 'Distributor ID: A'; echo 'Distributor ID: B'",
         "B "},
        {"echo 'Release: 12'; echo 'Distributor ID: Debian'", "Debian 12"},
        {"echo 'Distributor ID: Ubuntu'; exit 1", "unknown"},
        {"kill -9 $$", "unknown"},
        {"yes 'Distributor ID: flood'", "unknown"},
        {"echo", " "},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string script = WriteScript("lsb" + std::to_string(index++), c.script);
        EXPECT_STREQ(c.expected, ReadDistributionText(script.c_str()).c_str()) << c.script;
    }
    EXPECT_STREQ("unknown", ReadDistributionText(Path("no-such-program").c_str()).c_str());
    const std::string notExecutable = Path("plain");
    WriteText(notExecutable, "Distributor ID: X\n");
    EXPECT_STREQ("unknown", ReadDistributionText(notExecutable.c_str()).c_str());
}

TEST_F(SystemInfoTest, ProgramOutputIsBoundedInSizeAndTime)
{
    const char* const silent[] = {"sleeper", nullptr};
    CoreString out("kept");
    // Silent and never ending; then closing its output but going on running.
    EXPECT_FALSE(RunProgramForOutput(WriteScript("sleeper", "exec sleep 100").c_str(), silent, 100, 100, out));
    EXPECT_FALSE(RunProgramForOutput(WriteScript("closer", "exec >&-; exec sleep 100").c_str(), silent, 100, 100, out));
    EXPECT_FALSE(RunProgramForOutput(WriteScript("talker", "printf 0123456789").c_str(), silent, 9, 5000, out));
    EXPECT_STREQ("kept", out.c_str());
    EXPECT_TRUE(RunProgramForOutput(WriteScript("exact", "printf 0123456789").c_str(), silent, 10, 5000, out));
    EXPECT_STREQ("0123456789", out.c_str());
}

TEST_F(SystemInfoTest, FileReadsAreBounded)
{
    WriteText(Path("ten"), "0123456789");
    CoreString out;
    bool truncated = true;
    ASSERT_TRUE(ReadFileBounded(Path("ten").c_str(), 10, out, &truncated));
    EXPECT_STREQ("0123456789", out.c_str());
    EXPECT_FALSE(truncated);
    ASSERT_TRUE(ReadFileBounded(Path("ten").c_str(), 4, out, &truncated));
    EXPECT_STREQ("0123", out.c_str());
    EXPECT_TRUE(truncated);
    EXPECT_FALSE(ReadFileBounded(Path("none").c_str(), 4, out));
    EXPECT_FALSE(ReadFileBounded(m_Root.c_str(), 4, out)); // a folder cannot be read
    EXPECT_STREQ("0123", out.c_str());
}

// HOME and the XDG folders point at the temporary folder while the real lsb_release runs.
TEST_F(SystemInfoTest, AnswersFromTheRunningSystem)
{
    EXPECT_GE(GetProcessorCount(), 1);
    const int physical = GetPhysicalMemoryMB();
    EXPECT_GE(physical, 64);
    EXPECT_GT(GetUsedMemoryMB(), 0);
    EXPECT_LE(GetUsedMemoryMB(), physical);
    EXPECT_LE(GetUsedMemoryMBFromPages(), physical);
    EXPECT_GE(GetExecutableSizeMB(), 0);
    EXPECT_STREQ("PC", GetDeviceModel());
    EXPECT_STREQ("Linux", GetPlatformName());

    char host[256] = {};
    ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
    EXPECT_STREQ(host, GetDeviceName());
    EXPECT_EQ(GetDeviceName(), GetDeviceName()); // kept, not asked again

    ASSERT_NE(nullptr, GetKernelRelease());
    EXPECT_EQ(GetKernelRelease(), GetKernelRelease());
    EXPECT_EQ(ParseKernelVersionNumber(GetKernelRelease()), GetKernelVersionNumber());

    const std::string system = GetOperatingSystem().c_str();
    EXPECT_EQ(0u, system.find("Linux ")) << system;
    EXPECT_NE(std::string::npos, system.rfind(" 64bit")) << system;
    EXPECT_EQ(system, GetOperatingSystem().c_str());
}
} // namespace
