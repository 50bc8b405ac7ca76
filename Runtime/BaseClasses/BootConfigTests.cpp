#include "Runtime/BaseClasses/BootConfig.h"

#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
// Every key and its values, in order, as "key=v1|v2" ("key" alone without values).
std::vector<std::string> Dump(const BootConfigData& config, const std::vector<std::string>& keys)
{
    std::vector<std::string> lines;
    for (const std::string& key : keys)
    {
        if (!config.HasKey(key.c_str()))
            continue;
        std::string line = key;
        for (int i = 0; i < config.GetValueCount(key.c_str()); ++i)
            line += (i == 0 ? "=" : "|") + std::string(config.GetValue(key.c_str(), i));
        lines.push_back(line);
    }
    return lines;
}

TEST(BootConfigTest, ParsesTheFileFormat)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> keys;
        std::vector<std::string> expected;
        int keyCount;
    };
    const Case cases[] = {
        {"repeated keys", "a=1\na=2\n", {"a"}, {"a=1|2"}, 1},
        {"blanks around key and value", "  key\t=  my value \n", {"key"}, {"key=my value"}, 1},
        {"equals inside the value", "x=a=b\n", {"x"}, {"x=a=b"}, 1},
        {"bare key takes the next line", "headless\ny=1\n", {"headless", "y"}, {"headless=y=1"}, 1},
        {"bare key at the end", "headless", {"headless"}, {"headless"}, 1},
        {"CRLF as LF", "a=1\r\nb = 2 \r\na=3\r\n", {"a", "b"}, {"a=1|3", "b=2"}, 2},
        {"bare key with CRLF", "headless\r\ny=1\r\n", {"headless", "y"}, {"headless=y=1"}, 1},
        {"empty value and empty key", "e=\n=v\n", {"e", ""}, {"e=", "=v"}, 2},
        {"keys ignore case", "Force-GFX-MT=1\nforce-gfx-mt=2", {"force-gfx-mt"}, {"force-gfx-mt=1|2"}, 1},
        {"blank lines only", "\n\n  \t\n", {}, {}, 0},
        {"inner blanks of a key stay", "my key = v", {"my key"}, {"my key=v"}, 1},
    };
    for (const Case& c : cases)
    {
        BootConfigData config;
        config.Init(nullptr, 0, c.text);
        EXPECT_EQ(c.expected, Dump(config, c.keys)) << c.name;
        EXPECT_EQ(c.keyCount, config.GetKeyCount()) << c.name;
    }
}

TEST(BootConfigTest, LookupsAreWholeKeysAndIndexed)
{
    BootConfigData config;
    config.Init(nullptr, 0, "force-gfx-mt=1\nforce-gfx-mt=2\nnovalue\n");
    EXPECT_TRUE(config.HasKey("FORCE-GFX-MT"));
    EXPECT_FALSE(config.HasKey("force-gfx"));
    EXPECT_FALSE(config.HasKey(nullptr));
    EXPECT_STREQ("2", config.GetValue("force-gfx-mt", 1));
    EXPECT_EQ(nullptr, config.GetValue("force-gfx-mt", 2));
    EXPECT_EQ(nullptr, config.GetValue("force-gfx-mt", -1));
    EXPECT_EQ(nullptr, config.GetValue("missing", 0));
    const char* values[4] = {};
    EXPECT_EQ(1, config.GetValues("force-gfx-mt", values, 1));
    EXPECT_EQ(2, config.GetValues("force-gfx-mt", values, 4));
    EXPECT_STREQ("1", values[0]);
    EXPECT_EQ(0, config.GetValues("force-gfx-mt", values, 0));
    EXPECT_EQ(0, config.GetValues("missing", values, 4));

    config.Set("force-gfx-mt", "9");
    EXPECT_EQ(1, config.GetValueCount("force-gfx-mt"));
    config.Set("force-gfx-mt", nullptr);
    EXPECT_TRUE(config.HasKey("force-gfx-mt"));
    EXPECT_EQ(0, config.GetValueCount("force-gfx-mt"));
    config.Append(nullptr, "x");
    config.Append("new", nullptr);
    EXPECT_TRUE(config.HasKey("new"));
    config.Append("bytes", 5, "a\0b", 3);
    EXPECT_EQ(0, std::memcmp("a\0b", config.GetValue("bytes", 0), 4));
    config.Clear();
    EXPECT_EQ(0, config.GetKeyCount());
}

TEST(BootConfigTest, CommandLineOverridesTheFile)
{
    const char* argv[] = {"loose", "-force-gfx-jobs", "native", "-force-gfx-mt", "-count", "-5", "-", "--double",
                          "-force-gfx-st",  "0"};
    BootConfigData config;
    config.Init(argv, 10, "force-gfx-st=1\ncount=3\nforce-gfx-jobs=legacy\nkept=yes\n");
    EXPECT_EQ((std::vector<std::string>{"=loose", "force-gfx-jobs=native", "force-gfx-mt", "count=-5|-",
                                        "-double", "force-gfx-st=0", "kept=yes"}),
              Dump(config, {"", "force-gfx-jobs", "force-gfx-mt", "count", "-double", "force-gfx-st", "kept"}));

    // The command line is merged however the text ends, and alone when there is no file.
    BootConfigData trailing;
    const char* option[] = {"-flag"};
    trailing.Init(option, 1, "a=1\n\n\n   ");
    EXPECT_TRUE(trailing.HasKey("flag"));
    trailing.InitFromCommandLine(option, 1);
    EXPECT_EQ(1, trailing.GetKeyCount());
}

TEST(BootConfigTest, TypedParameters)
{
    BootConfigData config;
    const char* argv[] = {"-force-gfx-mt", "-number", "42", "-negative", "-7", "-word", "maybe", "-big", "18446744073709551615"};
    config.Init(argv, 9, "force-gfx-st=TRUE\nforce-gfx-direct=off\nbad=twelve\n");
    EXPECT_TRUE(BootConfigParameter<bool>(config, "force-gfx-mt", false).Get());
    EXPECT_TRUE(BootConfigParameter<bool>(config, "force-gfx-st", false).Get());
    EXPECT_FALSE(BootConfigParameter<bool>(config, "force-gfx-direct", true).Get());
    EXPECT_TRUE(BootConfigParameter<bool>(config, "word", true).Get());
    EXPECT_FALSE(BootConfigParameter<bool>(config, "word", false).Get());
    EXPECT_TRUE(BootConfigParameter<bool>(config, "missing", true).Get());
    EXPECT_EQ(42u, BootConfigParameter<uint32_t>(config, "number", 1).Get());
    EXPECT_EQ(-7, BootConfigParameter<int32_t>(config, "negative", 1).Get());
    EXPECT_EQ(5, BootConfigParameter<int32_t>(config, "bad", 5).Get());
    EXPECT_EQ(5, BootConfigParameter<int32_t>(config, "force-gfx-mt", 5).Get()); // present without a value
    EXPECT_EQ(UINT64_MAX, BootConfigParameter<uint64_t>(config, "big", 0).Get());
    EXPECT_EQ(-7, BootConfigParameter<int64_t>(config, "negative", 0).Get());
    EXPECT_STREQ("maybe", BootConfigParameter<const char*>(config, "word", "x").Get());
    EXPECT_STREQ("x", BootConfigParameter<const char*>(config, "missing", "x").Get());
    EXPECT_EQ(nullptr, BootConfigParameter<const char*>(config, "force-gfx-mt", "x").Get());
}

class BootConfigFileTest : public TestTemporaryFolder
{
};

TEST_F(BootConfigFileTest, LoadsAndWritesFiles)
{
    BootConfigData config;
    config.Init(nullptr, 0, "keep=1");
    EXPECT_FALSE(config.LoadFile(nullptr, 0, Path("missing").c_str()));
    EXPECT_STREQ("1", config.GetValue("keep", 0)); // untouched

    // Larger than the stack buffer: read through a heap block.
    std::string big;
    for (int i = 0; i < 400; ++i)
        big += "k" + std::to_string(i) + "=value number " + std::to_string(i) + "\n";
    WriteText(Path("boot.config"), big);
    const char* argv[] = {"-k7", "override"};
    EXPECT_TRUE(config.LoadFile(argv, 2, Path("boot.config").c_str()));
    EXPECT_EQ(400, config.GetKeyCount());
    EXPECT_STREQ("value number 399", config.GetValue("k399", 0));
    EXPECT_STREQ("override", config.GetValue("k7", 0));
    EXPECT_FALSE(config.HasKey("keep"));

    BootConfigData written;
    written.Init(nullptr, 0, "a=1\na=2\nbare\n\n");
    written.Append("empty", nullptr);
    EXPECT_TRUE(written.WriteFile(Path("out.config").c_str()));
    EXPECT_EQ("a=1\na=2\nbare=\nempty=\n", ReadText(Path("out.config")));
    BootConfigData reread;
    EXPECT_TRUE(reread.LoadFile(nullptr, 0, Path("out.config").c_str()));
    EXPECT_EQ(1, reread.GetValueCount("empty"));
    EXPECT_FALSE(written.WriteFile(Path("no/such/folder/x").c_str()));

    // The process-wide store.
    std::filesystem::create_directories(Path("Data"));
    WriteText(Path("Data/boot.config"), "scripting-runtime-version=Latest\n");
    const char* single[] = {"-single-instance"};
    EXPECT_TRUE(LoadBootConfigFormatted(single, 1, "%s/%s", Path("Data").c_str(), kBootConfigFileName));
    EXPECT_TRUE(BootConfigValueEquals(kBootConfigScriptingRuntimeVersion, "latest"));
    EXPECT_FALSE(BootConfigValueEquals(kBootConfigMonoCodegen, "ilbake"));
    EXPECT_TRUE(BootConfigHasKey(kBootConfigSingleInstance));
    EXPECT_FALSE(LoadBootConfig(nullptr, 0, Path("none").c_str()));
    InitBootConfigFromCommandLine(nullptr, 0);
    EXPECT_EQ(0, GetBootConfig().GetKeyCount());
}

// A file too large for one block (a sparse 5 GiB file here) reads as empty, with no out-of-memory error.
TEST_F(BootConfigFileTest, OversizedFileReadsAsEmpty)
{
    const std::string path = Path("huge.config");
    WriteText(path, "lost=1\n");
    std::filesystem::resize_file(path, 5ull << 30);
    BootConfigData config;
    const char* argv[] = {"-kept", "yes"};
    LogTestCapture capture;
    EXPECT_TRUE(config.LoadFile(argv, 2, path.c_str()));
    EXPECT_FALSE(config.HasKey("lost"));
    EXPECT_STREQ("yes", config.GetValue("kept", 0));
    for (const LogTestCapture::Entry& entry : capture.Entries())
        EXPECT_NE(kLogTypeError, entry.type) << entry.message;
}
} // namespace
