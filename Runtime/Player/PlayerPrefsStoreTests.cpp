#include "Runtime/Player/PlayerPrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include <string>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
std::string S(const CoreString& text) { return std::string(text.data(), text.size()); }
CoreString C(const std::string& text) { return CoreString(text.data(), text.size()); }
} // namespace

TEST(PlayerPrefsStore, WritesTheFileBytesInByteOrderOfKeys)
{
    PlayerPrefsStore store;
    store.SetInt("b", 2);
    store.SetFloat("a", 0.5f);
    store.SetString("ab", "hi");
    EXPECT_EQ("<tolvo_prefs version_major=\"1\" version_minor=\"1\">\n"
              "\t<pref name=\"a\" type=\"float\">0.5</pref>\n"
              "\t<pref name=\"ab\" type=\"string\">aGk=</pref>\n"
              "\t<pref name=\"b\" type=\"int\">2</pref>\n"
              "</tolvo_prefs>",
              S(store.ToXml()));
}

TEST(PlayerPrefsStore, KeysOrderAsUnsignedBytes)
{
    PlayerPrefsStore store;
    store.SetInt("\xC3\xA9", 1);
    store.SetInt("z", 2);
    store.SetInt("Z", 3);
    std::string order;
    for (const auto& entry : store.GetEntries())
        order += S(entry.first) + ",";
    EXPECT_EQ("Z,z,\xC3\xA9,", order);
}

TEST(PlayerPrefsStore, FloatTextsFollowPercentG)
{
    const struct
    {
        float value;
        const char* text;
    } kCases[] = {{0.5f, "0.5"}, {1000000.0f, "1e+06"}, {0.00001f, "1e-05"}, {-3.25f, "-3.25"},
                  {123456.7f, "123457"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}, {0.1f, "0.1"}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.text, S(FormatPrefFloat(c.value))) << c.value;
}

TEST(PlayerPrefsStore, KeysWithMarkupAndControlBytesRoundTrip)
{
    const std::string kKeys[] = {"a<&\tb", "q\"'>", "&#x41;", "&amp;", "\x01\x1F", " lead and trail ",
                                 "\xFF\xFE bytes", ""};
    PlayerPrefsStore store;
    for (const std::string& key : kKeys)
        store.SetInt(C(key), 7);
    const std::string xml = S(store.ToXml());
    EXPECT_NE(std::string::npos, xml.find("name=\"a&lt;&amp;&#x09;b\""));
    EXPECT_NE(std::string::npos, xml.find("name=\"&amp;#x41;\""));
    EXPECT_NE(std::string::npos, xml.find("name=\"q&quot;&apos;&gt;\""));

    PlayerPrefsStore read;
    ASSERT_TRUE(read.ReadXml(C(xml)));
    for (const std::string& key : kKeys)
        EXPECT_EQ(7, read.GetInt(C(key), 0)) << key;
    EXPECT_EQ(store.GetEntries().size(), read.GetEntries().size());
}

TEST(PlayerPrefsStore, KeyWithNulIsRefused)
{
    LogTestCapture capture;
    PlayerPrefsStore store;
    EXPECT_FALSE(store.SetString(C(std::string("a\0b", 3)), "x"));
    EXPECT_FALSE(store.SetInt(C(std::string("\0", 1)), 1));
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.GetEntries().empty());
    ASSERT_EQ(2u, capture.Entries().size());
    EXPECT_EQ("PlayerPrefs key contains a NUL byte and cannot be stored", capture.Entries()[0].message);
}

TEST(PlayerPrefsStore, KindsAreNotConverted)
{
    PlayerPrefsStore store;
    store.SetFloat("f", 2.5f);
    store.SetInt("i", 3);
    store.SetString("s", "t");
    EXPECT_EQ(9, store.GetInt("f", 9));
    EXPECT_EQ(9.0f, store.GetFloat("i", 9.0f));
    EXPECT_EQ("d", S(store.GetString("i", "d")));
    EXPECT_EQ(3, store.GetInt("i", 9));
    EXPECT_EQ(2.5f, store.GetFloat("f", 0));
    EXPECT_EQ("t", S(store.GetString("s", "")));
    EXPECT_TRUE(store.HasKey("f") && store.HasKey("i") && store.HasKey("s"));
    store.SetString("i", "now a string");
    EXPECT_EQ(9, store.GetInt("i", 9));
}

TEST(PlayerPrefsStore, DirtyRule)
{
    PlayerPrefsStore store;
    store.DeleteKey("absent");
    store.DeleteAll();
    EXPECT_FALSE(store.IsDirty());
    ASSERT_TRUE(store.ReadXml(CoreString("<tolvo_prefs><pref name=\"k\" type=\"int\">4</pref></tolvo_prefs>")));
    EXPECT_FALSE(store.IsDirty()); // reading never marks
    EXPECT_EQ(4, store.GetInt("k", 0));
    store.DeleteKey("k");
    EXPECT_TRUE(store.IsDirty());

    PlayerPrefsStore unchanged;
    unchanged.ReadXml(CoreString("<tolvo_prefs><pref name=\"k\" type=\"int\">4</pref></tolvo_prefs>"));
    unchanged.SetInt("k", 4); // the same value still marks
    EXPECT_TRUE(unchanged.IsDirty());

    PlayerPrefsStore cleared;
    cleared.ReadXml(CoreString("<tolvo_prefs><pref name=\"k\" type=\"int\">4</pref></tolvo_prefs>"));
    cleared.DeleteAll();
    EXPECT_TRUE(cleared.IsDirty());
}

TEST(PlayerPrefsStore, ReadRules)
{
    struct Case
    {
        const char* xml;
        const char* key;
        PrefKind kind;
        const char* expected; // the value as text
    };
    const Case kCases[] = {
        // No version attributes: strings verbatim.
        {"<tolvo_prefs><pref name=\"s\" type=\"string\">aGk=</pref></tolvo_prefs>", "s", kPrefString, "aGk="},
        {"<tolvo_prefs version_major=\"1\" version_minor=\"1\"><pref name=\"s\" type=\"string\">aGk=</pref>"
         "</tolvo_prefs>", "s", kPrefString, "hi"},
        {"<x version_major=\" +1\" version_minor=\"2z\"><pref name=\"s\" type=\"STRING\">aGk</pref></x>", "s",
         kPrefString, "hi"},
        {"<x version_major=\"1\" version_minor=\"0\"><pref name=\"s\" type=\"string\">aGk=</pref></x>", "s",
         kPrefString, "aGk="},
        {"<x><pref name=\"i\" type=\"INT\"> -42xyz</pref></x>", "i", kPrefInt, "-42"},
        {"<x><pref name=\"i\" type=\"int\">99999999999999999999</pref></x>", "i", kPrefInt, "2147483647"},
        {"<x><pref name=\"i\" type=\"int\">-99999999999999999999</pref></x>", "i", kPrefInt, "-2147483648"},
        {"<x><pref name=\"i\" type=\"int\">abc</pref></x>", "i", kPrefInt, "0"},
        {"<x><pref name=\"f\" type=\"Float\">1e+06</pref></x>", "f", kPrefFloat, "1e+06"},
        {"<x><pref name=\"f\" type=\"float\">2.5E-1junk</pref></x>", "f", kPrefFloat, "0.25"},
        {"<x><pref name=\"f\" type=\"float\">1e999</pref></x>", "f", kPrefFloat, "inf"},
        {"<x><pref name=\"f\" type=\"float\">-1e-999</pref></x>", "f", kPrefFloat, "-0"},
        {"<x><pref name=\"f\" type=\"float\">inf</pref></x>", "f", kPrefFloat, "0"},
        {"<x><pref name=\"f\" type=\"float\">3.4028236e38</pref></x>", "f", kPrefFloat, "inf"},
        // The last element for a key wins, kind included.
        {"<x><pref name=\"k\" type=\"int\">1</pref><pref name=\"k\" type=\"float\">2</pref></x>", "k", kPrefFloat,
         "2"},
        // Skipped elements leave the entry absent.
        {"<x><pref name=\"d\" type=\"double\">1</pref></x>", "d", kPrefNone, ""},
        {"<x><pref name=\"i\" type=\"int\"></pref></x>", "i", kPrefNone, ""},
        {"<x><pref type=\"int\">1</pref></x>", "", kPrefNone, ""},
        {"<x><Pref name=\"i\" type=\"int\">1</Pref></x>", "i", kPrefNone, ""},
        {"<x><group><pref name=\"i\" type=\"int\">1</pref></group></x>", "i", kPrefNone, ""},
        // An empty string comes back as an empty string.
        {"<x version_major=\"1\" version_minor=\"1\"><pref name=\"e\" type=\"string\"></pref></x>", "e",
         kPrefString, ""},
    };
    for (const Case& c : kCases)
    {
        PlayerPrefsStore store;
        ASSERT_TRUE(store.ReadXml(CoreString(c.xml))) << c.xml;
        const auto it = store.GetEntries().find(CoreString(c.key));
        if (c.kind == kPrefNone)
        {
            EXPECT_TRUE(it == store.GetEntries().end()) << c.xml;
            continue;
        }
        ASSERT_TRUE(it != store.GetEntries().end()) << c.xml;
        EXPECT_EQ(c.kind, it->second.kind) << c.xml;
        std::string text;
        if (c.kind == kPrefInt)
            text = std::to_string(it->second.intValue);
        else if (c.kind == kPrefFloat)
            text = S(FormatPrefFloat(it->second.floatValue));
        else
            text = S(it->second.stringValue);
        EXPECT_EQ(c.expected, text) << c.xml;
    }
}

TEST(PlayerPrefsStore, UnreadableTextChangesNothing)
{
    const std::string kTexts[] = {"", "not xml", "<tolvo_prefs><pref name=\"a\" type=\"int\">1</pref>",
                                  "<!-- only a comment -->", std::string(100, '<'),
                                  "<a>" + std::string(0, ' ')};
    for (const std::string& text : kTexts)
    {
        PlayerPrefsStore store;
        store.SetInt("keep", 1);
        EXPECT_FALSE(store.ReadXml(C(text))) << text;
        EXPECT_EQ(1u, store.GetEntries().size());
    }
}

TEST(PlayerPrefsStore, DeepNestingAndManyAttributesAreRefusedBeforeParsing)
{
    LogTestCapture capture;
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    PlayerPrefsStore store;
    EXPECT_FALSE(store.ReadXml(C(deep)));
    std::string wide = "<x><pref";
    for (int i = 0; i < 1000; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    wide += ">1</pref></x>";
    EXPECT_FALSE(store.ReadXml(C(wide)));
    ASSERT_EQ(2u, capture.Entries().size());
    EXPECT_EQ("Player preferences text nests elements too deeply", capture.Entries()[0].message);

    // Self-closed elements, comments and quoted '>' do not count as nesting.
    std::string flat = "<x>";
    for (int i = 0; i < 1000; ++i)
        flat += "<e a=\"<b>\"/><!-- <c> -->";
    flat += "<pref name=\"k\" type=\"int\">5</pref></x>";
    EXPECT_TRUE(store.ReadXml(C(flat)));
    EXPECT_EQ(5, store.GetInt("k", 0));
}

TEST(PlayerPrefsStore, Base64Pair)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } kCases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                  {"\xFB\xFF", "+/8="}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(c.encoded, S(PrefsBase64Encode(reinterpret_cast<const uint8_t*>(c.plain), std::strlen(c.plain))));
        EXPECT_EQ(c.plain, S(PrefsBase64Decode(c.encoded, std::strlen(c.encoded))));
    }
    // Decoding stops at '=' or the first foreign character; a single leftover character gives nothing.
    EXPECT_EQ("foo", S(PrefsBase64Decode("Zm9v=Zm9v", 9)));
    EXPECT_EQ("f", S(PrefsBase64Decode("Zg Zm9v", 7)));
    EXPECT_EQ("foo", S(PrefsBase64Decode("Zm9vY", 5)));
}

class PlayerPrefsFileTest : public TestTemporaryFolder
{
};

TEST_F(PlayerPrefsFileTest, WriteReplacesTheFileWithMode0600AndReadsBack)
{
    const CoreString path = CorePath("prefs");
    WriteText(Path("prefs"), "old contents");
    chmod(Path("prefs").c_str(), 0644);
    PlayerPrefsStore store;
    store.SetInt("b", 2);
    store.SetFloat("a", 1000000.0f);
    store.SetString("s", "text\nwith\tspace");
    ASSERT_TRUE(store.WriteFile(path));
    EXPECT_EQ(S(store.ToXml()), ReadText(Path("prefs")));
    struct stat status;
    ASSERT_EQ(0, stat(Path("prefs").c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777);

    PlayerPrefsStore read;
    ASSERT_TRUE(read.ReadFile(path));
    EXPECT_EQ(2, read.GetInt("b", 0));
    EXPECT_EQ(1000000.0f, read.GetFloat("a", 0));
    EXPECT_EQ("text\nwith\tspace", S(read.GetString("s", "")));
    // Only the file itself is left behind.
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(m_Root))
        files += item.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files);
}

TEST_F(PlayerPrefsFileTest, FailedWriteKeepsWhatIsThere)
{
    // The final rename cannot replace a folder that holds something: every step before it succeeded.
    std::filesystem::create_directories(Path("prefs"));
    WriteText(Path("prefs/inside"), "previous");
    PlayerPrefsStore store;
    store.SetInt("k", 1);
    EXPECT_FALSE(store.WriteFile(CorePath("prefs")));
    EXPECT_EQ("previous", ReadText(Path("prefs/inside")));
    EXPECT_TRUE(store.IsDirty());
    EXPECT_FALSE(store.WriteFile(CorePath("missing-folder/prefs")));
    int entries = 0;
    for (const auto& item : std::filesystem::directory_iterator(m_Root))
        entries += item.path().filename() != "home" ? 1 : 0;
    EXPECT_EQ(1, entries); // no temporary file left behind
}

TEST_F(PlayerPrefsFileTest, MissingOversizedOrFolderFilesAreNotRead)
{
    LogTestCapture capture;
    PlayerPrefsStore store;
    EXPECT_FALSE(store.ReadFile(CorePath("absent")));
    EXPECT_FALSE(store.ReadFile(CoreString(m_Root.c_str())));
    ASSERT_EQ(0, mkfifo(Path("pipe").c_str(), 0600));
    EXPECT_FALSE(store.ReadFile(CorePath("pipe"))); // neither blocks nor reads
    {
        std::ofstream big(Path("big"), std::ios::binary);
        big << "<tolvo_prefs>";
        big.seekp(static_cast<std::streamoff>(kMaxPlayerPrefsFileSize));
        big << "</tolvo_prefs>";
    }
    EXPECT_FALSE(store.ReadFile(CorePath("big")));
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_NE(std::string::npos, capture.Entries()[0].message.find("is too large"));
    EXPECT_TRUE(store.GetEntries().empty());
}
